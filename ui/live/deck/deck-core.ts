// What the deck holds for one program, and the pure steps over it: which fields a
// publish carries (only those changed since the row was last known, so a phone's change
// is never written back), and what a poll answer from elsewhere changes.
import type { BibleLive } from '../../library/bible/bible-live';
import type { LookOverride } from '../../library/look-override/look-override';
import { nextDeckPosition } from '../operations/deck-position';
import type { DeckController, DeckLiveState } from '../operations/live-functions';
import type { PublishPresentRequest } from '../operations/live-requests';
import type { DeckSong } from './deck-types';
import { sameLookOverride } from './override-compare';
import { NO_RUN_CLOCK, type RunClock } from './run-clock';

/** What the deck holds for the program it belongs to. */
export interface DeckCore {
  programId: string;
  songIndex: number;
  slideIndex: number;
  blackout: boolean;
  override: LookOverride;
  scrollPaused: boolean;
  bibleLive: BibleLive | null;
  clickerLocked: boolean;
  controller: DeckController | null;
  deckReady: boolean;
  published: boolean;
  resumeOffer: { songIndex: number; slideIndex: number } | null;
  run: RunClock;
  runSupported: boolean;
  contentRev: number;
  /** Raised to publish again although no field changed (retry, start over). */
  publishSeq: number;
}

export function initialCore(programId: string, lookOverride: LookOverride): DeckCore {
  return {
    programId,
    songIndex: 0,
    slideIndex: 0,
    blackout: false,
    override: lookOverride,
    scrollPaused: false,
    bibleLive: null,
    clickerLocked: false,
    controller: null,
    deckReady: false,
    published: false,
    resumeOffer: null,
    run: NO_RUN_CLOCK,
    runSupported: true,
    contentRev: 0,
    publishSeq: 0,
  };
}

/** The fields of the live row the deck writes, as the deck last knew them stored. */
export type StoredFields = Pick<
  DeckCore,
  | 'songIndex'
  | 'slideIndex'
  | 'blackout'
  | 'override'
  | 'scrollPaused'
  | 'clickerLocked'
  | 'bibleLive'
>;

export function storedFields(from: StoredFields): StoredFields {
  const { songIndex, slideIndex, blackout, override, scrollPaused, clickerLocked, bibleLive } =
    from;
  return { songIndex, slideIndex, blackout, override, scrollPaused, clickerLocked, bibleLive };
}

export function isAtEnd(
  songs: readonly DeckSong[],
  songIndex: number,
  slideIndex: number,
): boolean {
  return nextDeckPosition(songs, songIndex, slideIndex, 'next') === null;
}

export function entriesKey(songs: readonly DeckSong[]): string {
  return JSON.stringify(songs);
}

/** Keeps the held passage's identity when the answer carries the same one. */
export function samePassage(a: BibleLive | null, b: BibleLive | null): boolean {
  return a === b || (a !== null && b !== null && JSON.stringify(a) === JSON.stringify(b));
}

export function logFailure(what: string, error: unknown): void {
  console.error(`Run deck: ${what} failed:`, error);
}

export type LiveRowRequest = Omit<PublishPresentRequest, 'cues'> & { cues?: unknown[] };

/**
 * The live-row fields of a publish: every one when `whole`, else only those that differ
 * from what the row is known to hold. Answers the request and what the row holds after.
 */
export function liveRowRequest(
  held: DeckCore,
  known: StoredFields | null,
  clientId: string,
  how: { startOver: boolean; whole: boolean },
): { request: LiveRowRequest; mine: StoredFields } {
  const { startOver } = how;
  const whole = how.whole || known === null;
  const request: LiveRowRequest = { programId: held.programId, clientId };
  const mine: StoredFields = {
    ...storedFields(held),
    scrollPaused: startOver ? false : held.scrollPaused,
  };
  if (whole || mine.songIndex !== known.songIndex || mine.slideIndex !== known.slideIndex) {
    request.songIndex = mine.songIndex;
    request.slideIndex = mine.slideIndex;
  }
  if (whole || mine.blackout !== known.blackout) request.blackout = mine.blackout;
  if (whole || !sameLookOverride(mine.override, known.override)) request.override = mine.override;
  if (whole || mine.clickerLocked !== known.clickerLocked)
    request.clickerLocked = mine.clickerLocked;
  if (whole || mine.scrollPaused !== known.scrollPaused) request.scrollPaused = mine.scrollPaused;
  // Start over leaves a stored passage where it is.
  if (!startOver && (whole || !samePassage(mine.bibleLive, known.bibleLive)))
    request.bibleLive = mine.bibleLive;
  if (!whole) request.partial = true;
  return { request, mine };
}

/**
 * The deck after taking in a row changed elsewhere (a phone's step or blackout, another
 * publish), or null when the answer changes nothing the deck holds.
 */
export function adoptedCore(now: DeckCore, answer: DeckLiveState): DeckCore | null {
  const next: DeckCore = {
    ...now,
    clickerLocked: answer.clickerLocked,
    scrollPaused: answer.scrollPaused,
    bibleLive: samePassage(now.bibleLive, answer.bibleLive) ? now.bibleLive : answer.bibleLive,
    controller: answer.controller,
  };
  const moved =
    answer.songIndex !== now.songIndex ||
    answer.slideIndex !== now.slideIndex ||
    answer.blackout !== now.blackout ||
    !sameLookOverride(answer.override, now.override);
  if (moved) {
    next.songIndex = answer.songIndex;
    next.slideIndex = answer.slideIndex;
    next.blackout = answer.blackout;
    next.override = answer.override;
  }
  const changed =
    moved ||
    next.clickerLocked !== now.clickerLocked ||
    next.scrollPaused !== now.scrollPaused ||
    next.bibleLive !== now.bibleLive ||
    JSON.stringify(next.controller) !== JSON.stringify(now.controller);
  return changed ? next : null;
}
