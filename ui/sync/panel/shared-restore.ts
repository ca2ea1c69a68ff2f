// The start restore of every sync button placed at the same time, done once.
// The top bar's and the sidebar's button start together; each restoring on
// its own would spend the same single-use refresh token twice, and the loser
// would clear the stored sign-in that the winner had just renewed.
//
// Module state: `inFlight` is the restore under way, dropped when it ends.
import { restoreSavedSync, type RestoreSavedSyncResult } from '../panel-routines';

type RestoreOptions = Parameters<typeof restoreSavedSync>[0];

let inFlight: Promise<RestoreSavedSyncResult> | null = null;

export function restoreSavedSyncOnce(options: RestoreOptions): Promise<RestoreSavedSyncResult> {
  if (inFlight) return inFlight;
  const restore = restoreSavedSync(options).finally(() => {
    if (inFlight === restore) inFlight = null;
  });
  inFlight = restore;
  return restore;
}
