// The run deck's controller: beside the deck state holder it keeps what the
// operator's console needs (auto-advance, mutes, open panels, the waiting
// look step), moves the show on keys and buttons, and hands the layouts one
// view model. The layouts hold no live state of their own.
//
// This file holds the console's state and wires the parts together. The view model's
// shape is in run-deck-view-model.ts, the keys in use-run-deck-keys.ts, the add sheet's
// library in use-run-library.ts, the public link in use-public-link.ts and the resume
// offer in use-resume-offer.ts.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { BibleLive } from '../../library/bible/bible-live';
import { stepBibleLive } from '../../library/bible/bible-live-step';
import { cueSlides, type Cue } from '../../library/cues';
import type { ResolvedBackgroundAudio } from '../../library/audio/background-audio';
import {
  usePresentPublisher,
  type PresentPublisher,
  type SongAudioClock,
  type VideoClock,
} from '../../present/channel';
import type { DeckSong } from '../deck/deck-types';
import { usePresentDeck } from '../deck/use-present-deck';
import { useAppliedOverlays } from '../overlays/use-applied-overlays';
import type { OverlaySet } from '../../present/overlays/overlay-model';
import { deriveRunDeck } from './run-deck-derive';
import { useOverlayEditor } from '../overlay-editor';
import type { SetlistPlace } from './setlist-position';
import { useSetlistEdits } from './use-setlist-edits';
import { useRowTools } from './use-row-tools';
import { NO_TAG_FILTER, type TagFilter } from '../../programs/builder/builder-model';
import { useSongEdits } from './use-song-edits';
import type { LookApplyRequest, RunDeckInputs, RunDeckItem, RunDeckPanel } from './run-deck-types';
import { useAudienceOutput } from './use-audience-output';
import { useLookSteps } from './use-look-steps';
import { usePublicLink } from './use-public-link';
import { useResumeOffer } from './use-resume-offer';
import { useRunDeckKeys } from './use-run-deck-keys';
import { addToRunLibrary, reloadRunLibrary, usePrefetchRunLibrary } from './use-run-library';
import { runDeckStage, type RunDeckViewModel } from './run-deck-view-model';

export type {
  RunDeckResume,
  RunDeckStage,
  RunDeckTransport,
  RunDeckViewModel,
} from './run-deck-view-model';
export { PUBLIC_LINK_COPIED_MS, PUBLIC_LINK_TIP } from './use-public-link';
export { runLibraryKey } from './use-run-library';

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
  const [bannerDismissed, setBannerDismissed] = useState(false);
  const [trackedProgram, setTrackedProgram] = useState(programId);

  // A new program starts from its own setlist and a clean console.
  if (trackedProgram !== programId) {
    setTrackedProgram(programId);
    setLocalEntries(null);
    setTagFilter(NO_TAG_FILTER);
    setEditError('');
  }

  const mounted = useRef(true);
  const videoClock = useRef<VideoClock | null>(null);
  const songAudioClock = useRef<SongAudioClock | null>(null);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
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
  const togglePanel = useCallback((panel: RunDeckPanel) => {
    setPanels((current) => ({ ...current, [panel]: !current[panel] }));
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
  const toggleProjectorMute = useCallback(() => setProjectorMuted((muted) => !muted), []);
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

  // The passage's step is made further down; set once the song dialogs are made.
  const stepLiveRef = useRef<(direction: 'next' | 'prev') => void>(() => {});
  const songDialogsOpen = useRef(false);
  useRunDeckKeys({
    panels,
    editing,
    resumeOpen: deck.resumeOffer !== null,
    songDialogsOpenRef: songDialogsOpen,
    videoPlaying: () => derivedRef.current.videoPlaying,
    next,
    previous,
    toggleBlackout,
    togglePanel,
    toggleProjectorMute,
    stepLiveRef,
  });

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
    libraryAdd: addToRunLibrary,
    libraryReload: () => reloadRunLibrary(services),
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

  usePrefetchRunLibrary(deck.deckReady, services);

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
          if (passage !== null && mounted.current) deck.updateBibleLive(passage);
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

  // ---- resume offer, share and output ---------------------------------------

  const resume = useResumeOffer(deck, songs, overlays.applied.items.length > 0);
  const publicLink = usePublicLink(programId, inputs.desktopLanShare.active, services);
  const audience = useAudienceOutput(services);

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
    stage: runDeckStage(deck, derived, entries),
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
      toggleProjectorMute,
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
      toggle: () => togglePanel('bible'),
      previewPassage,
      setPreviewPassage,
      sendLive: deck.publishBibleLive,
      updateLive: deck.updateBibleLive,
      stepLive,
      clearLive: deck.clearBibleLive,
    },
    phoneTab,
    setPhoneTab,
    resume,
    appliedOverlays: overlays.applied,
    publicLink,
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
    songSearch: services.songSearch,
    openConfidenceMonitor: () =>
      void services
        .openConfidenceMonitor()
        .catch((error: unknown) =>
          console.error('Run deck: opening the confidence monitor failed:', error),
        ),
  };
}

export type { LookApplyRequest };
