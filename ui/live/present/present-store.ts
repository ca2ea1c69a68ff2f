// The present repository over the `present_live` row and the two recovery
// meta values. No transaction: the recovery record and the flag are written
// before the row, so a save that fails part-way still leaves a record to
// resume from.
import { nowIso, setMeta, type DesktopDatabase } from '../../core/db';
import type { DatabaseSource } from '../../core/db/repository-context';
import {
  readPresentLiveRow,
  SELECT_PRESENT_LIVE,
  UPDATE_PRESENT_LIVE,
  presentLiveValues,
} from './live-state-row';
import { presentRecoveryText, setDesktopCleanExit } from './present-recovery';
import {
  PRESENT_STATE_MISSING,
  type PresentLivePatch,
  type PresentLiveState,
  type PresentRepository,
} from './present-repository';
import { queuePresentSave } from './save-queue';

async function loadRow(db: DesktopDatabase): Promise<PresentLiveState> {
  const rows = await db.select(SELECT_PRESENT_LIVE);
  const row = rows[0];
  if (row === undefined) throw new Error(PRESENT_STATE_MISSING);
  return readPresentLiveRow(row);
}

/** The fields the patch carries; undefined counts as not carried, null as carried. */
function carried(patch: PresentLivePatch): PresentLivePatch {
  return Object.fromEntries(Object.entries(patch).filter(([, value]) => value !== undefined));
}

/** The stored record, then the patch, then the new time and the overlay revision. */
export function mergePresentLive(
  stored: PresentLiveState,
  patch: PresentLivePatch,
  updatedAt: string,
): PresentLiveState {
  const given = carried(patch);
  const merged: PresentLiveState = { ...stored, ...given, updatedAt };
  // Callers never set the revision: an overlay save raises it, whatever the
  // list holds, so a receiver sees every apply, even of an unchanged set.
  merged.overlaysRev = stored.overlaysRev;
  merged.overlaysProgramId = stored.overlaysProgramId;
  if (given.overlays !== undefined) {
    merged.overlaysRev = stored.overlaysRev + 1;
    if ('programId' in given) merged.overlaysProgramId = given.programId ?? null;
  }
  return merged;
}

export function createPresentRepository(database: DatabaseSource): PresentRepository {
  async function load(): Promise<PresentLiveState> {
    return loadRow(await database());
  }

  function change(
    make: (stored: PresentLiveState) => PresentLivePatch | null | Promise<PresentLivePatch | null>,
  ): Promise<PresentLiveState | null> {
    return queuePresentSave(async () => {
      const db = await database();
      const stored = await loadRow(db);
      const patch = await make(stored);
      if (patch === null) return null;
      const merged = mergePresentLive(stored, patch, nowIso());
      await setMeta(
        'present_recovery',
        presentRecoveryText({ ...merged, savedAt: merged.updatedAt }),
        db,
      );
      await setDesktopCleanExit(false, db);
      const { rowsAffected } = await db.execute(UPDATE_PRESENT_LIVE, presentLiveValues(merged));
      if (rowsAffected === 0) throw new Error(PRESENT_STATE_MISSING);
      return merged;
    });
  }

  const save = async (patch: PresentLivePatch): Promise<PresentLiveState> =>
    (await change(() => patch))!;

  return {
    load,
    save,
    change,
    clearProgram: () =>
      save({
        programId: null,
        songIndex: 0,
        slideIndex: 0,
        blackout: false,
        runStartedAt: null,
        runEndedAt: null,
      }),
  };
}
