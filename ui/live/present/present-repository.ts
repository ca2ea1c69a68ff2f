// The live-state row (`present_live`, id 1) as the UI sees it, and the
// repository that reads and writes it. Everything on the audience screens is
// this one row; the run deck writes it, the output window, the deck's poll,
// the overlay editor and (through the host) the phones read it.
import type { BibleLive } from '../../library/bible/bible-live';
import type { OverlayItem } from '../../present/overlays/overlay-model';

export const PRESENT_STATE_MISSING = 'Present state missing.';

export interface PresentLiveState {
  /** The program that is live; null while none is. */
  programId: string | null;
  /** Entry index in the program's entry list, position order, 0-based. */
  songIndex: number;
  /** Slide index within that entry, 0-based. */
  slideIndex: number;
  blackout: boolean;
  /**
   * The stored look override of the live deck, parsed from JSON but not
   * checked (the publish normalises before it stores); null when none.
   */
  lookOverride: unknown;
  /** The applied overlay set's items; a stored list that fails its check reads as []. */
  overlays: OverlayItem[];
  overlaysHidden: boolean;
  /** One higher after each overlay save. */
  overlaysRev: number;
  /** Program of the last overlay save. */
  overlaysProgramId: string | null;
  clickerToken: string;
  clickerLocked: boolean;
  scrollPaused: boolean;
  /** Run clock start and end, ISO-8601 UTC as stored. */
  runStartedAt: string | null;
  runEndedAt: string | null;
  /** The passage on screen; null when none or when the stored one fails its check. */
  bibleLive: BibleLive | null;
  /** The JSON text phones read; "{}" until the first publish. */
  presentSnapshot: string;
  /** Time of the last save, ISO-8601 UTC with milliseconds. */
  updatedAt: string;
}

/**
 * What a save may change. A field left out keeps its stored value; a field
 * given as null becomes null. The time and the overlay revision are the
 * repository's own.
 */
export type PresentLivePatch = Partial<
  Omit<PresentLiveState, 'updatedAt' | 'overlaysRev' | 'overlaysProgramId'>
>;

export interface PresentRepository {
  /** The row; rejects with "Present state missing." when it is gone. */
  load(): Promise<PresentLiveState>;
  /**
   * Merges the patch into the stored row and writes it back, after writing
   * the recovery record and marking the exit unclean. Saves of one page never
   * interleave. Answers the merged record.
   */
  save(patch: PresentLivePatch): Promise<PresentLiveState>;
  /**
   * A save whose patch is made from the row as every save queued before it left it:
   * `make` is handed the stored record inside the same turn of the save queue, so a
   * change that depends on the row (a step, a phone's blackout under the clicker pause)
   * cannot be made from a row another save is about to replace. A null patch stores
   * nothing and answers null.
   */
  change(
    make: (stored: PresentLiveState) => PresentLivePatch | null | Promise<PresentLivePatch | null>,
  ): Promise<PresentLiveState | null>;
  /** A save that takes the program off the screens and resets position and run clock. */
  clearProgram(): Promise<PresentLiveState>;
}
