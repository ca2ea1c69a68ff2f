// What the run deck hands its state holder and what the holder answers.
import type { ResolvedBackgroundAudio } from '../../library/audio/background-audio';
import type { BibleLive } from '../../library/bible/bible-live';
import type { Cue } from '../../library/cues';
import type { LookOverride } from '../../library/look-override/look-override';
import type { DeckPosition } from '../operations/deck-position';
import type { DeckController, LiveFunctions } from '../operations/live-functions';
import type { PresentPlace } from '../../present/channel';

/** A program entry as the deck holds it: its cue with the entry's resolved track. */
export type DeckSong = Cue & { backgroundAudio?: ResolvedBackgroundAudio | null };

/** The live operations the holder calls; the run deck passes the real ones. */
export type DeckLiveCalls = Pick<
  LiveFunctions,
  'getDeckLiveFn' | 'publishPresentLiveFn' | 'clearPresentRecoveryFn'
>;

export interface PresentDeckOptions {
  programId: string;
  songs: readonly DeckSong[];
  lookOverride: LookOverride;
  /** True in the run deck: offer to resume a run found away from its start. */
  resumePrompt: boolean;
  userId: string;
  userEmail: string;
  live: DeckLiveCalls;
  /**
   * Told of every place the operator moves to, in the same task and before the deck
   * renders it (the run deck posts it to the audience at once).
   */
  onMove?: (programId: string, place: PresentPlace) => void;
}

type Update<T> = T | ((current: T) => T);

export interface PresentDeckState {
  /**
   * When the place held was stored, while the deck took it in from the row; null while
   * it is the deck's own change (made now, as far as its messages tell).
   */
  stateMadeAt: () => number | null;
  songIndex: number;
  slideIndex: number;
  blackout: boolean;
  scrollPaused: boolean;
  override: LookOverride;
  bibleLive: BibleLive | null;
  clickerLocked: boolean;
  controller: DeckController | null;
  clientId: string;
  deckReady: boolean;
  published: boolean;
  syncError: boolean;
  atStart: boolean;
  atEnd: boolean;
  runStartedAt: number | null;
  runEndedAt: number | null;
  runSupported: boolean;
  resumeOffer: DeckPosition | null;

  goTo: (songIndex: number, slideIndex: number) => void;
  goForward: (crossEntries?: boolean) => void;
  goBack: () => void;
  setBlackout: (value: Update<boolean>) => void;
  /** Sends a passage live (null takes it off); a passage lifts the blackout. */
  publishBibleLive: (passage: BibleLive | null) => void;
  /** The live passage stepped or shown another way: a blackout stays. */
  updateBibleLive: (passage: BibleLive) => void;
  clearBibleLive: () => void;
  setOverride: (override: LookOverride) => void;
  setScrollPaused: (paused: boolean) => void;
  setClickerLocked: (locked: boolean) => void;
  setSongIndex: (value: Update<number>) => void;
  setSlideIndex: (value: Update<number>) => void;
  confirmResume: () => void;
  confirmStartOver: () => void;
  retrySync: () => void;
}
