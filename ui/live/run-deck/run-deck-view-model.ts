// What the run deck's controller (use-run-deck.ts) hands its layouts: one view model
// with the deck's state, the transport, the stage the live card draws and every
// panel's and dialog's hooks. The layouts hold no live state of their own.
import type { BibleLive } from '../../library/bible/bible-live';
import type { CueSlide } from '../../library/cues';
import type { SongAudioClock, VideoClock } from '../../present/channel';
import type { OverlaySet } from '../../present/overlays/overlay-model';
import type { TagFilter } from '../../programs/builder/builder-model';
import type { DeckSong, PresentDeckState } from '../deck/deck-types';
import type { OverlayEditor } from '../overlay-editor';
import type { RunDeckDerived } from './run-deck-derive';
import type {
  RunDeckBibleHooks,
  RunDeckInputs,
  RunDeckItem,
  RunDeckPanel,
  RunDeckServices,
} from './run-deck-types';
import type { LookSteps } from './use-look-steps';
import type { RowTools } from './use-row-tools';
import type { SetlistEdits } from './use-setlist-edits';
import type { SongEdits } from './use-song-edits';

export interface RunDeckTransport {
  canGoBack: boolean;
  canGoOn: boolean;
  nextLabel: string;
  nextSubline: string;
  blackout: boolean;
  clickerLocked: boolean;
  autoAdvance: boolean;
  hasNextEntry: boolean;
  videoPlaying: boolean;
  projectorMuted: boolean;
  deckMuted: boolean;
  scrollPaused: boolean;
  previous(): void;
  next(): Promise<void>;
  toggleBlackout(): void;
  toggleClickerLocked(): void;
  setAutoAdvance(on: boolean): void;
  goToNextSong(): void;
  toggleProjectorMute(): void;
  toggleDeckMute(): void;
  toggleScrollPaused(): void;
}

export interface RunDeckResume {
  offer: { songIndex: number; slideIndex: number };
  text: string;
  /** "Start over" was asked while overlays are applied: ask before clearing. */
  confirmingStartOver: boolean;
  resume(): void;
  startOver(): void;
  cancelStartOver(): void;
}

/** What the live card shows; the view draws it with the stage components. */
export type RunDeckStage =
  | { kind: 'blackout' }
  | { kind: 'bible'; passage: BibleLive }
  | {
      kind: 'slide';
      entry: DeckSong;
      slide: CueSlide;
      slideKey: string;
      /**
       * The show has not begun (no first move, blackout or passage yet): a video waits
       * at its start, so opening the deck early does not play it out before the service.
       */
      waiting: boolean;
    }
  | { kind: 'none' };

export interface RunDeckViewModel {
  programId: string;
  title: string;
  environment: 'desktop';
  deck: PresentDeckState;
  derived: RunDeckDerived;
  entries: readonly RunDeckItem[];
  songs: readonly DeckSong[];
  empty: boolean;
  controllerText: string;
  stage: RunDeckStage;
  transport: RunDeckTransport;
  jump(songIndex: number, slideIndex: number): void;
  /** Replaces the setlist shown during the run (in-run editing). */
  setLocalEntries(items: readonly RunDeckItem[] | null): void;
  editError: string;
  setEditError(text: string): void;
  look: LookSteps & { openDialog(): void };
  panels: Record<RunDeckPanel, boolean>;
  setPanel(panel: RunDeckPanel, open: boolean): void;
  /** Set by the song editor, the add panel and the new-song dialog while open. */
  setEditing(open: boolean): void;
  bible: RunDeckBibleHooks & {
    /** The live passage shown another way (a display choice, blank): a blackout stays. */
    updateLive: (passage: BibleLive) => void;
  };
  phoneTab: 'setlist' | 'bible';
  setPhoneTab(tab: 'setlist' | 'bible'): void;
  resume: RunDeckResume | null;
  appliedOverlays: OverlaySet;
  publicLink: { copied: boolean; disabled: boolean; tip: string | null; copy(): Promise<void> };
  audience: { open: boolean; openOutput(): Promise<void> };
  projectionBanner: { shown: boolean; dismiss(): void };
  /** The current and next songs' tracks, for the background-audio player. */
  backgroundAudio: { current: DeckSong['backgroundAudio']; next: DeckSong['backgroundAudio'] };
  /** The players report their clocks here; the latest goes to late windows. */
  reportVideoClock(clock: VideoClock): void;
  reportSongAudioClock(clock: SongAudioClock): void;
  /** Remove, reorder, tag and add scripture during the run. */
  setlist: SetlistEdits & { busy: boolean };
  /** Every theme, for the rows' theme pickers. */
  themes: RunDeckInputs['themes'];
  /** A row's theme and its "Play background music". */
  rowTools: RowTools;
  /** The setlist panel's tag legend filter, kept while the sheet form closes and opens. */
  tagFilter: TagFilter;
  setTagFilter: (filter: TagFilter) => void;
  /** The new-song, edit-song and edit-slide dialogs. */
  songEdits: SongEdits;
  overlayEditor: OverlayEditor;
  openConfidenceMonitor(): void;
  runLibrary: RunDeckServices['runLibrary'];
  songSearch: RunDeckServices['songSearch'];
}

/** What the live card shows now: blackout over everything, then a passage, then the slide. */
export function runDeckStage(
  deck: Pick<
    PresentDeckState,
    'blackout' | 'bibleLive' | 'songIndex' | 'slideIndex' | 'runStartedAt'
  >,
  derived: Pick<RunDeckDerived, 'current' | 'currentSlide'>,
  entries: readonly RunDeckItem[],
): RunDeckStage {
  if (deck.blackout) return { kind: 'blackout' };
  if (deck.bibleLive !== null) return { kind: 'bible', passage: deck.bibleLive };
  if (derived.current === null || derived.currentSlide === null) return { kind: 'none' };
  return {
    kind: 'slide',
    entry: derived.current,
    slide: derived.currentSlide,
    slideKey: `${entries[deck.songIndex]?.entryId ?? ''}-${deck.slideIndex}`,
    waiting: deck.runStartedAt === null,
  };
}
