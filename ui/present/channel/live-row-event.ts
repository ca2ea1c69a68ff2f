// The word that the live row changed under a writer other than the run deck's own
// publish (a phone step stores the position and nothing travels on the present channel).
// Windows that follow the stored row read it at once instead of at their next poll; the
// poll stays, so a word that never arrives costs only the old delay.

import { emit, isDesktopShell, listenUntilStopped } from '../../core/shell';

/** The app event, to every window; its payload carries nothing. */
export const LIVE_ROW_EVENT = 'quarn-live-row';

/** Tells every window that the live row was just stored; not awaited, failures ignored. */
export function announceLiveRowStored(): void {
  if (!isDesktopShell()) return;
  emit(LIVE_ROW_EVENT).catch(() => {
    // The followers' polls still pick the row up.
  });
}

/** Calls `handler` whenever any window announces a stored live row; answers the stop. */
export function listenLiveRowStored(handler: () => void): () => void {
  if (!isDesktopShell()) return () => {};
  return listenUntilStopped(LIVE_ROW_EVENT, () => handler());
}
