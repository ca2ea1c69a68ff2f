// The run deck's controller: beside the deck state holder it keeps what the
// operator's console needs (auto-advance, mutes, open panels, the waiting
// look step), moves the show on keys and buttons, and hands the layouts one
// view model. The layouts hold no live state of their own.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { loadHotkeys } from '../../core/hotkeys/hotkeys';
import { GLOBAL_HOTKEY_EVENT, type GlobalHotkeyDetail } from '../../core/hotkeys/registration';
import type { BibleLive } from '../../library/bible/bible-live';
import { stepBibleLive } from '../../library/bible/bible-live-step';
import { bibleModeInDocument } from '../../library/bible/mode/mode-keys';
import { cueSlides, type Cue, type CueSlide } from '../../library/cues';
import type { ResolvedBackgroundAudio } from '../../library/audio/background-audio';
import type { Song } from '../../library/songs/song-repository';
import {
  usePresentPublisher,
  type PresentPublisher,
  type SongAudioClock,
  type VideoClock,
} from '../../present/channel';
import type { PresentDeckState } from '../deck/deck-types';
import type { DeckSong } from '../deck/deck-types';
import { usePresentDeck } from '../deck/use-present-deck';
import { useAppliedOverlays } from '../overlays/use-applied-overlays';
import type { OverlaySet } from '../../present/overlays/overlay-model';
import { deriveRunDeck, resumeSentence, type RunDeckDerived } from './run-deck-derive';
import { listenScreenKeys } from '../../core/hotkeys/key-holder';
import { runDeckKeyAction, runDeckKeyHolder, type RunDeckKeyAction } from './run-deck-keys';
import { useOverlayEditor, type OverlayEditor } from '../overlay-editor';
import type { SetlistPlace } from './setlist-position';
import { useSetlistEdits, type SetlistEdits } from './use-setlist-edits';
import { useRowTools, type RowTools } from './use-row-tools';
import { NO_TAG_FILTER, type TagFilter } from '../../programs/builder/builder-model';
import { notifyQuery, prefetchQuery, updateCachedQuery, writeQueryCache } from '../../core/cache';
import { useSongEdits, type SongEdits } from './use-song-edits';
import { PLACEHOLDER_WORKSPACE_ID } from '../../programs/repository/program-records';

/** The query-cache key of the run library (the workspace id is its prefix). */
export function runLibraryKey(workspaceId: string = PLACEHOLDER_WORKSPACE_ID): string {
  return `${workspaceId}:run-library`;
}
import type {
  LookApplyRequest,
  RunDeckBibleHooks,
  RunDeckInputs,
  RunDeckItem,
  RunDeckPanel,
  RunDeckServices,
  RunLibrary,
} from './run-deck-types';
import { useAudienceOutput } from './use-audience-output';
import { useLookSteps, type LookSteps } from './use-look-steps';

export const PUBLIC_LINK_COPIED_MS = 1600;
export const PUBLIC_LINK_TIP = 'Turn on Share on this network before copying a public link.';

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
  bible: RunDeckBibleHooks;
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
}

/** Bible mode is open from the deck, or showing as the compact layout's Bible tab. */
function bibleModeShowing(panels: Record<RunDeckPanel, boolean>): boolean {
  return panels.bible || bibleModeInDocument();
}

function songAudio(song: DeckSong | null): DeckSong['backgroundAudio'] {
  return song !== null && song.kind === 'song' ? (song.backgroundAudio ?? null) : null;
}

export function useRunDeck(inputs: RunDeckInputs): RunDeckViewModel {
  const { programId, services } = inputs;
  const [localEntries, setLocalEntries] = useState<readonly RunDeckItem[] | null>(null);
  const [autoAdvance, setAutoAdvance] = useState(true);
  const [projectorMuted, setProjectorMuted] = useState(false);
  const [deckMuted, setDeckMuted] = useState(false);
  const [editError, setEditError] = useState('');
  const [tagFilter, setTagFilter] = useState<TagFilter>(NO_TAG_FILTER);
  const [panels, setPanels] = useState<Record<RunDeckPanel, boolean>>({
    look: false,
    shortcuts: false,
    bible: false,
    shareClicker: false,
    addScripture: false,
    add: false,
  });
  const [editing, setEditing] = useState(false);
  const [previewPassage, setPreviewPassage] = useState<BibleLive | null>(null);
  const [phoneTab, setPhoneTab] = useState<'setlist' | 'bible'>('setlist');
  const [copied, setCopied] = useState(false);
  const [bannerDismissed, setBannerDismissed] = useState(false);
  const [confirmingStartOver, setConfirmingStartOver] = useState(false);
  const [trackedProgram, setTrackedProgram] = useState(programId);

  // A new program starts from its own setlist and a clean console.
  if (trackedProgram !== programId) {
    setTrackedProgram(programId);
    setLocalEntries(null);
    setTagFilter(NO_TAG_FILTER);
    setEditError('');
    setCopied(false);
  }

  const mounted = useRef(true);
  const copyTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const videoClock = useRef<VideoClock | null>(null);
  const songAudioClock = useRef<SongAudioClock | null>(null);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      clearTimeout(copyTimer.current);
    };
  }, []);

  const entries = localEntries ?? inputs.items;
  const songs = useMemo(() => entries.map((item) => item.song), [entries]);

  // The publisher is made below, from the deck's place; a move reaches it through this.
  const postPlace = useRef<PresentPublisher['postPlace'] | null>(null);
  const deck = usePresentDeck({
    programId,
    songs,
    lookOverride: inputs.lookOverride,
    resumePrompt: true,
    userId: inputs.userId,
    userEmail: inputs.userEmail,
    live: services.live,
    onMove: (id, place) => postPlace.current?.(id, place),
  });

  const derived = useMemo(
    () =>
      deriveRunDeck({
        songs,
        songIndex: deck.songIndex,
        slideIndex: deck.slideIndex,
        blackout: deck.blackout,
        published: deck.published,
        atEnd: deck.atEnd,
        override: deck.override,
        scrollPaused: deck.scrollPaused,
        autoAdvance,
        themes: inputs.themes,
      }),
    [
      songs,
      deck.songIndex,
      deck.slideIndex,
      deck.blackout,
      deck.published,
      deck.atEnd,
      deck.override,
      deck.scrollPaused,
      autoAdvance,
      inputs.themes,
    ],
  );
  const derivedRef = useRef(derived);
  useEffect(() => {
    derivedRef.current = derived;
  });

  const overlays = useAppliedOverlays(programId, deck.deckReady);
  const overlayEditor = useOverlayEditor(programId, 'owner', overlays.applied, (set: OverlaySet) =>
    overlays.publishApplied(set),
  );

  const position = useMemo(
    () => ({
      songIndex: deck.songIndex,
      slideIndex: deck.slideIndex,
      blackout: deck.blackout,
      override: deck.override,
      scrollPaused: deck.scrollPaused,
    }),
    [deck.songIndex, deck.slideIndex, deck.blackout, deck.override, deck.scrollPaused],
  );
  const publisher = usePresentPublisher(
    programId,
    position,
    songs,
    videoClock,
    songAudioClock,
    deck.bibleLive,
    overlays.applied,
    deck.stateMadeAt,
  );
  useLayoutEffect(() => {
    postPlace.current = publisher.postPlace;
  }, [publisher.postPlace]);

  const setPanel = useCallback((panel: RunDeckPanel, open: boolean) => {
    setPanels((current) => (current[panel] === open ? current : { ...current, [panel]: open }));
  }, []);

  const entriesRef = useRef(entries);
  useEffect(() => {
    entriesRef.current = entries;
  });

  // A song changed in the library reaches every entry that shows it; when it
  // is the live entry, the slide is kept within its new slides.
  const replaceSong = (song: Cue, track: ResolvedBackgroundAudio | null | undefined) => {
    const updated = entriesRef.current.map((item) =>
      item.song.id === song.id
        ? {
            ...item,
            song: {
              ...song,
              backgroundAudio: track === undefined ? (item.song.backgroundAudio ?? null) : track,
            },
          }
        : item,
    );
    entriesRef.current = updated;
    setLocalEntries(updated);
    const live = updated[deck.songIndex];
    if (live !== undefined && live.song.id === song.id) {
      const last = Math.max(0, cueSlides(live.song).length - 1);
      if (deck.slideIndex > last) deck.setSlideIndex(last);
    }
  };

  const look = useLookSteps({
    programId,
    currentEntry: () => derivedRef.current.current,
    services,
    setOverride: deck.setOverride,
    // Only the look changes: every entry keeps its own background track.
    replaceSong: (song) => replaceSong(song, undefined),
    showEditError: setEditError,
    closeDialog: () => setPanel('look', false),
    isMounted: () => mounted.current,
  });

  // ---- moving the show ------------------------------------------------------

  const next = useCallback(
    () => look.runPending(() => deck.goForward(autoAdvance)),
    [look, deck, autoAdvance],
  );
  const previous = deck.goBack;
  const toggleBlackout = useCallback(() => deck.setBlackout((on) => !on), [deck]);
  const goToNextSong = useCallback(() => {
    if (derivedRef.current.nextEntry !== null) deck.goTo(deck.songIndex + 1, 0);
  }, [deck]);

  // Every move keeps the LAN clicker server awake and the active slide in sight. This
  // instant scroll also ends the strip's smooth one at once (the strip's effect runs
  // first): left to run, that animation had the deck drawing about 40 frames a second
  // beside the audience window.
  const firstPosition = useRef(true);
  const lanActivity = useRef(inputs.onDesktopLanActivity);
  useEffect(() => {
    lanActivity.current = inputs.onDesktopLanActivity;
  });
  useEffect(() => {
    if (firstPosition.current) {
      firstPosition.current = false;
      return;
    }
    lanActivity.current();
    document
      .querySelector('[data-active-slide="true"]')
      ?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [deck.songIndex, deck.slideIndex]);

  // ---- keys -----------------------------------------------------------------

  // Read at each press; the passage's step is made further down.
  const panelsRef = useRef(panels);
  const stepLiveRef = useRef<(direction: 'next' | 'prev') => void>(() => {});
  useLayoutEffect(() => {
    panelsRef.current = panels;
  });

  const perform = useCallback(
    (action: RunDeckKeyAction) => {
      switch (action) {
        case 'toggleShortcuts':
          setPanels((current) => ({ ...current, shortcuts: !current.shortcuts }));
          return;
        case 'toggleBible':
          setPanels((current) => ({ ...current, bible: !current.bible }));
          return;
        // In Bible mode the keys, the clicker and the hotkeys move what the audience
        // sees there, exactly as Bible mode's own Next and Prev do.
        case 'next':
          if (bibleModeShowing(panelsRef.current)) stepLiveRef.current('next');
          else void next();
          return;
        case 'previous':
          if (bibleModeShowing(panelsRef.current)) stepLiveRef.current('prev');
          else previous();
          return;
        case 'toggleBlackout':
          toggleBlackout();
          return;
        case 'toggleProjectorMute':
          setProjectorMuted((muted) => !muted);
      }
    },
    [next, previous, toggleBlackout],
  );
  const resumeOpen = deck.resumeOffer !== null;
  // Set once the song dialogs below are made.
  const songDialogsOpen = useRef(false);
  const keyState = useRef({ perform, editing, panels, resumeOpen });
  useEffect(() => {
    keyState.current = { perform, editing, panels, resumeOpen };
  });

  useEffect(() => {
    const context = () => {
      const { editing: editorOpen, panels: open, resumeOpen: offered } = keyState.current;
      return {
        bibleOpen: bibleModeShowing(open),
        modalOpen:
          editorOpen ||
          songDialogsOpen.current ||
          offered ||
          open.look ||
          open.shareClicker ||
          open.addScripture ||
          open.add,
        shortcutsOpen: open.shortcuts,
        videoPlaying: derivedRef.current.videoPlaying,
      };
    };
    const onKey = (event: KeyboardEvent) => {
      // Read at each press, so a binding changed in the settings acts at once.
      const key = runDeckKeyAction(event, context(), loadHotkeys());
      if (key === null) return;
      if (key.preventDefault) event.preventDefault();
      keyState.current.perform(key.action);
    };
    const onHotkey = (event: Event) => {
      const state = keyState.current;
      // The deck's key rule, except that Bible mode lets a clicker's hotkey
      // through: there next and previous step the live passage.
      const holder = runDeckKeyHolder(
        { target: document.activeElement },
        { ...context(), bibleOpen: false },
      );
      if (holder !== null) return;
      const action = (event as CustomEvent<GlobalHotkeyDetail>).detail?.action;
      if (action === 'next_slide') state.perform('next');
      else if (action === 'prev_slide') state.perform('previous');
      else if (action === 'blackout') state.perform('toggleBlackout');
    };
    const stopKeys = listenScreenKeys(onKey);
    window.addEventListener(GLOBAL_HOTKEY_EVENT, onHotkey);
    return () => {
      stopKeys();
      window.removeEventListener(GLOBAL_HOTKEY_EVENT, onHotkey);
    };
  }, []);

  // ---- in-run setlist edits -------------------------------------------------

  const applySetlist = (items: readonly RunDeckItem[], place: SetlistPlace) => {
    entriesRef.current = items;
    setLocalEntries(items);
    deck.setSongIndex(place.songIndex);
    deck.setSlideIndex(place.slideIndex);
  };
  const setlist = useSetlistEdits({
    programId,
    calls: services.setlist,
    entries: () => entriesRef.current,
    place: () => ({ songIndex: deck.songIndex, slideIndex: deck.slideIndex }),
    applySetlist,
    showEditError: setEditError,
    isMounted: () => mounted.current,
  });
  const busyRef = useRef(false);
  const rowTools = useRowTools({
    updateSongTheme: (songId, themeId) => services.updateSongTheme(songId, themeId),
    replaceSong: (song) => replaceSong(song, undefined),
    jump: deck.goTo,
    showEditError: setEditError,
    isMounted: () => mounted.current,
    busy: () => busyRef.current,
  });
  const songEdits = useSongEdits({
    programId,
    calls: services.songs,
    entries: () => entriesRef.current,
    place: () => ({ songIndex: deck.songIndex, slideIndex: deck.slideIndex }),
    applySetlist,
    replaceSong,
    showEditError: setEditError,
    libraryAdd: (song: Song) =>
      updateCachedQuery<RunLibrary>(runLibraryKey(), (library) =>
        library.songs.some((known) => known.id === song.id)
          ? library
          : { ...library, songs: [song, ...library.songs] },
      ),
    libraryReload: () =>
      void services.runLibrary().then(
        (library) => {
          writeQueryCache(runLibraryKey(), library);
          notifyQuery(runLibraryKey());
        },
        (error: unknown) => console.error('Run deck: reloading the library failed:', error),
      ),
    isMounted: () => mounted.current,
  });
  useEffect(() => {
    songDialogsOpen.current = songEdits.open;
  });
  const busy =
    setlist.pendingKey !== null ||
    look.applying ||
    songEdits.saving ||
    rowTools.themePendingSongId !== null;
  useEffect(() => {
    busyRef.current = busy;
  });

  // The add sheet's library is loaded ahead, once the deck is ready and the
  // window is idle, so the sheet opens on it.
  useEffect(() => {
    if (!deck.deckReady) return;
    const load = () => prefetchQuery(runLibraryKey(), () => services.runLibrary());
    if (typeof window.requestIdleCallback === 'function') {
      const handle = window.requestIdleCallback(load, { timeout: 5000 });
      return () => window.cancelIdleCallback(handle);
    }
    const timer = setTimeout(load, 2000);
    return () => clearTimeout(timer);
  }, [deck.deckReady, services]);

  // ---- Bible mode -----------------------------------------------------------

  // The Bible search index is not built ahead here: its large writes would hold the
  // live row's saves (and so every phone step) back for as long as the build runs.
  // Bible mode and the scripture picker start it when they open, with its progress.

  const stepLive = useCallback(
    (direction: 'next' | 'prev') => {
      const source = deck.bibleLive ?? previewPassage;
      if (source === null) return;
      stepBibleLive(source, direction).then(
        (passage) => {
          if (passage !== null && mounted.current) deck.publishBibleLive(passage);
        },
        (error: unknown) => console.error('Run deck: stepping the passage failed:', error),
      );
    },
    [deck, previewPassage],
  );

  // Kept in step in the commit itself: a key or hotkey that lands before the next
  // paint must step from the passage now live, not from the render before it.
  useLayoutEffect(() => {
    stepLiveRef.current = stepLive;
  });

  // ---- resume offer ---------------------------------------------------------

  const hasOverlays = overlays.applied.items.length > 0;
  const resume: RunDeckResume | null =
    deck.resumeOffer === null
      ? null
      : {
          offer: deck.resumeOffer,
          text: resumeSentence(songs, deck.resumeOffer),
          confirmingStartOver,
          resume: deck.confirmResume,
          startOver: () => {
            if (hasOverlays && !confirmingStartOver) {
              setConfirmingStartOver(true);
              return;
            }
            setConfirmingStartOver(false);
            deck.confirmStartOver();
          },
          cancelStartOver: () => setConfirmingStartOver(false),
        };

  // ---- share and output -----------------------------------------------------

  const copyPublicLink = useCallback(async () => {
    if (!inputs.desktopLanShare.active) return;
    try {
      const url = await services.publicPresentUrl();
      if (url === null) return;
      await services.writeClipboard(url);
      if (!mounted.current) return;
      setCopied(true);
      clearTimeout(copyTimer.current);
      copyTimer.current = setTimeout(() => setCopied(false), PUBLIC_LINK_COPIED_MS);
    } catch (error) {
      console.error('Run deck: copying the public link failed:', error);
    }
  }, [inputs.desktopLanShare.active, services]);

  const audience = useAudienceOutput(services);

  const stage: RunDeckStage = deck.blackout
    ? { kind: 'blackout' }
    : deck.bibleLive !== null
      ? { kind: 'bible', passage: deck.bibleLive }
      : derived.current !== null && derived.currentSlide !== null
        ? {
            kind: 'slide',
            entry: derived.current,
            slide: derived.currentSlide,
            slideKey: `${entries[deck.songIndex]?.entryId ?? ''}-${deck.slideIndex}`,
            waiting: deck.runStartedAt === null,
          }
        : { kind: 'none' };

  return {
    programId,
    title: inputs.title,
    environment: 'desktop',
    deck,
    derived,
    entries,
    songs,
    empty: entries.length === 0,
    controllerText: deck.deckReady ? 'You are controlling' : 'Loading...',
    stage,
    transport: {
      canGoBack: derived.canGoBack,
      canGoOn: derived.canGoOn,
      nextLabel: derived.nextLabel,
      nextSubline: derived.nextSubline,
      blackout: deck.blackout,
      clickerLocked: deck.clickerLocked,
      autoAdvance,
      hasNextEntry: derived.nextEntry !== null,
      videoPlaying: derived.videoPlaying,
      projectorMuted,
      deckMuted,
      scrollPaused: deck.scrollPaused,
      previous,
      next,
      toggleBlackout,
      toggleClickerLocked: () => deck.setClickerLocked(!deck.clickerLocked),
      setAutoAdvance,
      goToNextSong,
      toggleProjectorMute: () => setProjectorMuted((muted) => !muted),
      toggleDeckMute: () => setDeckMuted((muted) => !muted),
      toggleScrollPaused: () => deck.setScrollPaused(!deck.scrollPaused),
    },
    jump: deck.goTo,
    setLocalEntries,
    editError,
    setEditError,
    look: { ...look, openDialog: () => setPanel('look', true) },
    panels,
    setPanel,
    setEditing,
    bible: {
      open: panels.bible,
      toggle: () => setPanels((current) => ({ ...current, bible: !current.bible })),
      previewPassage,
      setPreviewPassage,
      sendLive: deck.publishBibleLive,
      stepLive,
      clearLive: deck.clearBibleLive,
    },
    phoneTab,
    setPhoneTab,
    resume,
    appliedOverlays: overlays.applied,
    publicLink: {
      copied,
      disabled: !inputs.desktopLanShare.active,
      tip: inputs.desktopLanShare.active ? null : PUBLIC_LINK_TIP,
      copy: copyPublicLink,
    },
    audience,
    projectionBanner: {
      shown: derived.status === 'ready' && deck.deckReady && !bannerDismissed && !audience.open,
      dismiss: () => setBannerDismissed(true),
    },
    backgroundAudio: { current: songAudio(derived.current), next: songAudio(derived.nextEntry) },
    reportVideoClock: (clock) => {
      videoClock.current = clock;
      publisher.postVideo(clock);
    },
    reportSongAudioClock: (clock) => {
      songAudioClock.current = clock;
      publisher.postSongAudio(clock);
    },
    setlist: { ...setlist, busy },
    themes: inputs.themes,
    rowTools,
    tagFilter,
    setTagFilter,
    songEdits,
    overlayEditor,
    runLibrary: () => services.runLibrary(),
    openConfidenceMonitor: () =>
      void services
        .openConfidenceMonitor()
        .catch((error: unknown) =>
          console.error('Run deck: opening the confidence monitor failed:', error),
        ),
  };
}

export type { LookApplyRequest };
