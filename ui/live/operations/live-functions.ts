// The live operations: the run deck publishes and reads back, the phone
// clicker steps, the output window follows, the resume offer is settled.
// They run in the calling window over that window's database handle.
import { nowIso, type DesktopDatabase } from '../../core/db';
import type { BibleLive } from '../../library/bible/bible-live';
import { stepBibleLive } from '../../library/bible/bible-live-step';
import type { Cue } from '../../library/cues';
import {
  DEFAULT_LOOK_OVERRIDE,
  type LookOverride,
} from '../../library/look-override/look-override';
import { parseLookOverride } from '../../library/look-override/override-values';
import { PLACEHOLDER_USER_ID } from '../../programs/repository/program-records';
import type { ProgramsRepository } from '../../programs/repository/programs-repository';
import {
  defineNoDataServerFn,
  defineServerFn,
} from '../../library/server-functions/define-server-fn';
import {
  clearPresentRecovery,
  isDesktopCleanExit,
  readPresentRecovery,
  setDesktopCleanExit,
} from '../present/present-recovery';
import type { PresentLivePatch, PresentRepository } from '../present/present-repository';
import { nextDeckPosition } from './deck-position';
import {
  parseDeckLiveRequest,
  parsePublishRequest,
  parseStepRequest,
  PROJECTION_MESSAGE,
} from './live-requests';
import { announceLiveRowStored } from '../../present/channel/live-row-event';
import { buildPresentSnapshot } from './snapshot-builder';
import type { OutputFollowState } from '../../present/pages/output-follow';

export type { OutputFollowState } from '../../present/pages/output-follow';

const PROGRAM_NOT_FOUND = 'Program not found';

export interface LiveFunctionDeps {
  repositories: { programs: ProgramsRepository; present: PresentRepository };
  database: () => Promise<DesktopDatabase>;
  /**
   * Called after a step stored a new position, which no present message carries; by
   * default the app event that makes the following windows read the row at once.
   */
  onStepStored?: () => void;
}

export interface DeckController {
  userId: string;
  email: string;
  clientId: string | null;
}

export interface DeckLiveState {
  /** The live row belongs to the asked program. */
  active: boolean;
  programId: string | null;
  songIndex: number;
  slideIndex: number;
  blackout: boolean;
  scrollPaused: boolean;
  clickerLocked: boolean;
  override: LookOverride;
  controller: DeckController | null;
  bibleLive: BibleLive | null;
  runClock: { supported: boolean; startedAt: string | null; endedAt: string | null };
  /** Where a run of this program was when the main window last ended badly. */
  recoveryOffer: { songIndex: number; slideIndex: number; savedAt: string } | null;
  /** The row's last save. */
  updatedAt: string;
}

/**
 * The stored override as a checked record. The publish stores only checked
 * overrides, so this changes nothing it wrote; a value damaged elsewhere reads
 * as the override being off instead of reaching the screens.
 */
function storedOverride(value: unknown): LookOverride | null {
  return value === null || value === undefined ? null : parseLookOverride(value);
}

export function createLiveFunctions(deps: LiveFunctionDeps) {
  const { programs, present } = deps.repositories;
  const onStepStored = deps.onStepStored ?? announceLiveRowStored;

  // The entries the deck last sent with a publish. The deck sends them again whenever
  // its program or their revision changes, so a publish without entries, or a step, of
  // the same program means these: reading the whole program again for every key press
  // only delayed the stored position.
  let held: { programId: string; cues: Cue[] } | null = null;

  async function programCues(programId: string): Promise<Cue[] | null> {
    if (held !== null && held.programId === programId) return held.cues;
    const program = await programs.getOwned(programId);
    return program === null ? null : program.items.map((item) => item.cue);
  }

  // Every write below is made inside the save queue from the row as the saves queued
  // before it left it. The deck's publish is queued in the same task as the deck's
  // change, so a phone's step or blackout that arrives after it builds on it.
  const publishPresentLiveFn = defineServerFn({
    refusal: PROJECTION_MESSAGE,
    validate: parsePublishRequest,
    handler: async (request) => {
      const now = nowIso();
      // An empty list may be one the check refused; the program itself is the safer read.
      if (request.cues !== undefined)
        held =
          request.cues.length > 0 ? { programId: request.programId, cues: request.cues } : null;
      const stored = await present.change(async (row) => {
        if (request.fromPhone === true && row.clickerLocked) return null;
        const entries = request.cues ?? (await programCues(request.programId)) ?? [];
        const songIndex = request.songIndex ?? row.songIndex;
        const slideIndex = request.slideIndex ?? row.slideIndex;
        const blackout = request.blackout ?? row.blackout;
        const kept = request.partial === true ? row.bibleLive : null;
        const bibleLive = request.bibleLive !== undefined ? request.bibleLive : kept;
        const snapshot = buildPresentSnapshot(
          entries,
          songIndex,
          slideIndex,
          blackout,
          bibleLive,
          now,
        );
        const patch: PresentLivePatch = {
          programId: request.programId,
          songIndex,
          slideIndex,
          blackout,
          presentSnapshot: JSON.stringify(snapshot),
        };
        if (request.override !== undefined) patch.lookOverride = request.override;
        if (request.clickerLocked !== undefined) patch.clickerLocked = request.clickerLocked;
        if (request.runStartedAt !== undefined) patch.runStartedAt = request.runStartedAt;
        if (request.runEndedAt !== undefined) patch.runEndedAt = request.runEndedAt;
        if (request.bibleLive !== undefined) patch.bibleLive = request.bibleLive;
        if (request.scrollPaused !== undefined) patch.scrollPaused = request.scrollPaused;
        return patch;
      });
      // No present message carries a phone's change.
      if (stored !== null && request.fromPhone === true) onStepStored();
      return { ok: true as const, runClock: true as const };
    },
  });

  const stepPresentLiveFn = defineServerFn({
    refusal: PROJECTION_MESSAGE,
    validate: parseStepRequest,
    handler: async (request) => {
      // Two phone taps in quick succession move two slides: each step is made from the
      // position the one before it stored.
      const stored = await present.change(async (row) => {
        const cues = await programCues(request.programId);
        if (cues === null) throw new Error(PROGRAM_NOT_FOUND);
        if (request.fromPhone === true && row.clickerLocked) return null;
        // What the audience sees moves: a live passage steps before the setlist under it,
        // and at either end of its book nothing moves.
        if (row.bibleLive !== null && row.programId === request.programId) {
          const passage = await stepBibleLive(row.bibleLive, request.direction);
          return passage === null ? null : { programId: request.programId, bibleLive: passage };
        }
        const position = nextDeckPosition(cues, row.songIndex, row.slideIndex, request.direction);
        // At either end nothing is stored; the phone just sees no change.
        return position === null ? null : { programId: request.programId, ...position };
      });
      if (stored !== null) onStepStored();
      return { ok: true as const };
    },
  });

  const getDeckLiveFn = defineServerFn({
    refusal: PROGRAM_NOT_FOUND,
    validate: parseDeckLiveRequest,
    handler: async ({ programId }): Promise<DeckLiveState> => {
      const stored = await present.load();
      const override = storedOverride(stored.lookOverride);
      // The program is read for its existence and its own look. Neither is in doubt for
      // the program whose entries the deck sent while a stored look stands, and this read
      // comes with every phone step and every deck poll.
      let ownOverride: LookOverride | null = null;
      if (held === null || held.programId !== programId || override === null) {
        const look = await programs.getLookOverride(programId);
        if (look === null) throw new Error(PROGRAM_NOT_FOUND);
        ownOverride = look;
      }
      const active = stored.programId === programId;
      const db = await deps.database();
      const record = await readPresentRecovery(db);
      const clean = await isDesktopCleanExit(db);
      const offered =
        !clean &&
        record !== null &&
        record.programId === programId &&
        (record.songIndex !== 0 || record.slideIndex !== 0);
      return {
        active,
        programId: stored.programId,
        songIndex: stored.songIndex,
        slideIndex: stored.slideIndex,
        blackout: stored.blackout,
        scrollPaused: stored.scrollPaused,
        clickerLocked: stored.clickerLocked,
        override: override ?? ownOverride ?? { ...DEFAULT_LOOK_OVERRIDE },
        controller: active ? { userId: PLACEHOLDER_USER_ID, email: 'You', clientId: null } : null,
        bibleLive: active ? stored.bibleLive : null,
        runClock: { supported: true, startedAt: stored.runStartedAt, endedAt: stored.runEndedAt },
        recoveryOffer: offered
          ? { songIndex: record.songIndex, slideIndex: record.slideIndex, savedAt: record.savedAt }
          : null,
        updatedAt: stored.updatedAt,
      };
    },
  });

  const getDesktopOutputFollowFn = defineNoDataServerFn(
    async (): Promise<OutputFollowState | null> => {
      const stored = await present.load();
      if (stored.programId === null) return null;
      // The program is read only for its override; a deleted one is no failure.
      const override = storedOverride(stored.lookOverride) ??
        (await programs.getLookOverride(stored.programId)) ?? { ...DEFAULT_LOOK_OVERRIDE };
      return {
        programId: stored.programId,
        songIndex: stored.songIndex,
        slideIndex: stored.slideIndex,
        blackout: stored.blackout,
        override,
        scrollPaused: stored.scrollPaused,
        bibleLive: stored.bibleLive,
        updatedAt: stored.updatedAt,
      };
    },
  );

  const clearPresentRecoveryFn = defineNoDataServerFn(async () => {
    const db = await deps.database();
    await clearPresentRecovery(db);
    await setDesktopCleanExit(true, db);
    return { ok: true as const };
  });

  return {
    publishPresentLiveFn,
    stepPresentLiveFn,
    getDeckLiveFn,
    getDesktopOutputFollowFn,
    clearPresentRecoveryFn,
  };
}

export type LiveFunctions = ReturnType<typeof createLiveFunctions>;
