// The run deck's memory of what is live for one program, and the only writer
// of the live row from the deck: every change made here is published, changes
// made elsewhere (a phone step, another publish) come back through a poll.
// Opening a deck leaves the stored row alone until the first local change.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { omitBackgroundAudio } from '../../library/audio/background-audio';
import type { BibleLive } from '../../library/bible/bible-live';
import { stepBibleLive } from '../../library/bible/bible-live-step';
import { presentPlaceOf } from '../../present/channel';
import type { LookOverride } from '../../library/look-override/look-override';
import { nextDeckPosition, type StepDirection } from '../operations/deck-position';
import type { DeckController, DeckLiveState } from '../operations/live-functions';
import type { PublishPresentRequest } from '../operations/live-requests';
import type { DeckSong, PresentDeckOptions, PresentDeckState } from './deck-types';
import { sameLookOverride } from './override-compare';
import {
  NO_RUN_CLOCK,
  runClockAtPosition,
  runTimeText,
  sameRunClock,
  storedRunClock,
  type RunClock,
} from './run-clock';

export const DECK_POLL_MS = 1000;
export const DECK_POLL_HIDDEN_MS = 4000;

/** What the deck holds for the program it belongs to. */
interface DeckCore {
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

function initialCore(programId: string, lookOverride: LookOverride): DeckCore {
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
type StoredFields = Pick<
  DeckCore,
  | 'songIndex'
  | 'slideIndex'
  | 'blackout'
  | 'override'
  | 'scrollPaused'
  | 'clickerLocked'
  | 'bibleLive'
>;

function storedFields(from: StoredFields): StoredFields {
  const { songIndex, slideIndex, blackout, override, scrollPaused, clickerLocked, bibleLive } =
    from;
  return { songIndex, slideIndex, blackout, override, scrollPaused, clickerLocked, bibleLive };
}

function isAtEnd(songs: readonly DeckSong[], songIndex: number, slideIndex: number): boolean {
  return nextDeckPosition(songs, songIndex, slideIndex, 'next') === null;
}

function entriesKey(songs: readonly DeckSong[]): string {
  return JSON.stringify(songs);
}

/** Keeps the held passage's identity when the answer carries the same one. */
function samePassage(a: BibleLive | null, b: BibleLive | null): boolean {
  return a === b || (a !== null && b !== null && JSON.stringify(a) === JSON.stringify(b));
}

function logFailure(what: string, error: unknown): void {
  console.error(`Run deck: ${what} failed:`, error);
}

export function usePresentDeck(options: PresentDeckOptions): PresentDeckState {
  const { programId, songs } = options;
  const [clientId] = useState(() => crypto.randomUUID());
  const [core, setCore] = useState<DeckCore>(() =>
    initialCore(options.programId, options.lookOverride),
  );

  // The latest committed state, so two operations in one tick build on each other.
  const coreRef = useRef(core);
  const optionsRef = useRef(options);
  const mounted = useRef(true);
  const loaded = useRef(false);
  const localChange = useRef(false);
  // Raised by every local change and every finished publish: a poll answer
  // read before either may describe the row as it was and is not adopted.
  const localEpoch = useRef(0);
  const publishesInFlight = useRef(0);
  const startingOver = useRef(false);
  const startOverPublish = useRef(false);
  const runPending = useRef(false);
  const lastEntriesSent = useRef<{ programId: string; rev: number } | null>(null);
  const entriesKeyRef = useRef<string | null>(null);
  const previousAtEnd = useRef<boolean | null>(null);
  // What the row holds of the deck's fields, as last read or sent; null while the deck
  // does not know the row to be its program's. A publish sends only the fields the deck
  // changed since, so it never puts back what a phone stored in the meantime.
  const knownStored = useRef<StoredFields | null>(null);
  // When the place the deck holds was stored, while it is one the deck took in from the
  // row (a phone's step) rather than made itself; its present messages say so.
  const takenInAt = useRef<number | null>(null);
  const sentPublishSeq = useRef(0);

  useEffect(() => {
    optionsRef.current = options;
  });

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const commit = useCallback((next: DeckCore) => {
    coreRef.current = next;
    setCore(next);
  }, []);

  /** An operator's change: held, rendered, and told at once to whoever posts it. */
  const commitLocal = useCallback(
    (next: DeckCore) => {
      commit(next);
      optionsRef.current.onMove?.(next.programId, presentPlaceOf(next));
    },
    [commit],
  );

  const markLocal = useCallback(() => {
    takenInAt.current = null;
    localChange.current = true;
    localEpoch.current += 1;
  }, []);

  const localController = useMemo<DeckController>(
    () => ({ userId: options.userId, email: options.userEmail, clientId }),
    [options.userId, options.userEmail, clientId],
  );

  /** The clock as a first move, blackout or passage leaves it: started now when not yet. */
  const startedClock = useCallback((clock: RunClock, nowMs: number): RunClock => {
    if (clock.startedAt !== null) return clock;
    runPending.current = true;
    return { startedAt: nowMs, endedAt: null };
  }, []);

  // ---- load, on mount and for every program --------------------------------

  useEffect(() => {
    let cancelled = false;
    const { live, lookOverride } = optionsRef.current;
    const held = coreRef.current;
    if (held.programId !== programId) {
      commit({
        ...initialCore(programId, lookOverride),
        blackout: held.blackout,
        contentRev: held.contentRev + 1,
      });
      runPending.current = false;
    }
    loaded.current = false;
    localChange.current = false;
    previousAtEnd.current = null;
    knownStored.current = null;

    const finish = (answer: DeckLiveState | null) => {
      if (cancelled || !mounted.current) return;
      const { resumePrompt } = optionsRef.current;
      let next: DeckCore = { ...coreRef.current };
      if (answer !== null) {
        knownStored.current = answer.active ? storedFields(answer) : null;
        takenInAt.current =
          answer.active && answer.recoveryOffer === null ? Date.parse(answer.updatedAt) : null;
        if (answer.active) {
          const position = answer.recoveryOffer ?? answer;
          next.songIndex = position.songIndex;
          next.slideIndex = position.slideIndex;
          const away = position.songIndex !== 0 || position.slideIndex !== 0;
          if (resumePrompt && (answer.recoveryOffer !== null || away))
            next.resumeOffer = { songIndex: position.songIndex, slideIndex: position.slideIndex };
          next.blackout = answer.blackout;
          next.override = answer.override;
          next.scrollPaused = answer.scrollPaused;
          next.controller = answer.controller;
          next.clickerLocked = answer.clickerLocked;
          next.bibleLive = answer.bibleLive;
          next.published = true;
        } else if (answer.recoveryOffer !== null && resumePrompt) {
          const { songIndex, slideIndex } = answer.recoveryOffer;
          next.resumeOffer = { songIndex, slideIndex };
          next.songIndex = songIndex;
          next.slideIndex = slideIndex;
        }
        next.runSupported = answer.runClock.supported;
        if (answer.active) {
          runPending.current = false;
          next.run = storedRunClock(answer.runClock.startedAt, answer.runClock.endedAt);
        } else {
          // Another program's clock is not this run's: the first publish
          // stores no start and no end until this deck starts its own.
          next.run = NO_RUN_CLOCK;
          runPending.current = true;
        }
      }
      next = { ...next, deckReady: true };
      loaded.current = true;
      localChange.current = false;
      commit(next);
    };

    live.getDeckLiveFn({ data: { programId } }).then(finish, (error: unknown) => {
      logFailure('reading the live state', error);
      finish(null);
    });
    return () => {
      cancelled = true;
    };
  }, [programId, commit]);

  // ---- entries: a content revision per change, and the run end ------------

  const atEnd = isAtEnd(songs, core.songIndex, core.slideIndex);
  const atStart = core.songIndex === 0 && core.slideIndex === 0;

  useEffect(() => {
    const key = entriesKey(songs);
    if (entriesKeyRef.current === null) {
      entriesKeyRef.current = key;
      return;
    }
    if (entriesKeyRef.current === key) return;
    entriesKeyRef.current = key;
    commit({ ...coreRef.current, contentRev: coreRef.current.contentRev + 1 });
  }, [songs, commit]);

  useEffect(() => {
    if (!core.deckReady) {
      previousAtEnd.current = null;
      return;
    }
    const before = previousAtEnd.current;
    previousAtEnd.current = atEnd;
    if (before === null || before === atEnd) return;
    const held = coreRef.current;
    const clock = runClockAtPosition(held.run, atEnd, Date.now());
    if (sameRunClock(clock, held.run)) return;
    runPending.current = true;
    markLocal();
    commit({ ...held, run: clock });
  }, [atEnd, core.deckReady, commit, markLocal]);

  // ---- publish --------------------------------------------------------------

  const publish = useCallback(async () => {
    const held = coreRef.current;
    const { live, songs: entries } = optionsRef.current;
    const owner = held.programId;
    const startOver = startOverPublish.current;
    startOverPublish.current = false;
    const request: Omit<PublishPresentRequest, 'cues'> & { cues?: unknown[] } = {
      programId: owner,
      clientId,
    };
    const mine: StoredFields = {
      ...storedFields(held),
      scrollPaused: startOver ? false : held.scrollPaused,
    };
    const known = knownStored.current;
    const whole = known === null || startOver || held.publishSeq !== sentPublishSeq.current;
    sentPublishSeq.current = held.publishSeq;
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
    knownStored.current = mine;
    const sent = lastEntriesSent.current;
    const withEntries = sent === null || sent.programId !== owner || sent.rev !== held.contentRev;
    if (withEntries) {
      request.contentRev = held.contentRev;
      request.cues = entries.map((entry) => omitBackgroundAudio(entry));
    }
    const clockSent = runPending.current ? held.run : null;
    if (clockSent !== null) {
      request.runStartedAt = runTimeText(clockSent.startedAt);
      request.runEndedAt = runTimeText(clockSent.endedAt);
    }
    publishesInFlight.current += 1;
    try {
      const answer = await live.publishPresentLiveFn({ data: request });
      if (!mounted.current || coreRef.current.programId !== owner) return;
      if (withEntries) lastEntriesSent.current = { programId: owner, rev: held.contentRev };
      const now = coreRef.current;
      if (clockSent !== null && sameRunClock(clockSent, now.run)) runPending.current = false;
      const runSupported = (answer.runClock as boolean) === false ? false : now.runSupported;
      if (now.controller !== localController || !now.published || runSupported !== now.runSupported)
        commit({ ...now, controller: localController, published: true, runSupported });
    } catch (error) {
      logFailure('publishing the live state', error);
      // What the row holds is no longer known: the next publish sends every field.
      if (coreRef.current.programId === owner) knownStored.current = null;
    } finally {
      publishesInFlight.current -= 1;
      localEpoch.current += 1;
      if (startOver) startingOver.current = false;
    }
  }, [clientId, commit, localController]);

  useEffect(() => {
    if (!loaded.current || !core.deckReady || !localChange.current) return;
    void publish();
  }, [
    publish,
    core.programId,
    core.deckReady,
    core.songIndex,
    core.slideIndex,
    core.blackout,
    core.override,
    core.scrollPaused,
    core.clickerLocked,
    core.bibleLive,
    core.run,
    core.contentRev,
    core.publishSeq,
  ]);

  // ---- poll -----------------------------------------------------------------

  const adopt = useCallback(
    (answer: DeckLiveState) => {
      const held = coreRef.current;
      if (answer.runClock.supported && !runPending.current) {
        const stored = storedRunClock(answer.runClock.startedAt, answer.runClock.endedAt);
        if (!sameRunClock(stored, held.run)) commit({ ...coreRef.current, run: stored });
      }
      if (answer.controller?.clientId === clientId || startingOver.current) return;
      knownStored.current = storedFields(answer);
      localChange.current = false;
      const now = coreRef.current;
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
      if (!changed) return;
      takenInAt.current = Date.parse(answer.updatedAt);
      commit(next);
    },
    [clientId, commit],
  );

  useEffect(() => {
    if (!core.deckReady) return;
    const owner = programId;
    let stopped = false;
    let inFlight = false;
    let timer: ReturnType<typeof setTimeout> | undefined;

    const schedule = () => {
      clearTimeout(timer);
      timer = setTimeout(tick, document.hidden ? DECK_POLL_HIDDEN_MS : DECK_POLL_MS);
    };
    const tick = () => {
      if (inFlight) return;
      inFlight = true;
      const epoch = localEpoch.current;
      const quietAtStart = publishesInFlight.current === 0;
      optionsRef.current.live
        .getDeckLiveFn({ data: { programId: owner } })
        .then(
          (answer) => {
            if (stopped || !mounted.current) return;
            const fresh =
              quietAtStart && publishesInFlight.current === 0 && epoch === localEpoch.current;
            if (answer.programId !== owner) knownStored.current = null;
            else if (fresh) adopt(answer);
          },
          (error: unknown) => logFailure('polling the live state', error),
        )
        .finally(() => {
          inFlight = false;
          if (!stopped) schedule();
        });
    };
    const onVisibility = () => {
      if (document.hidden) return;
      clearTimeout(timer);
      tick();
    };

    schedule();
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      stopped = true;
      clearTimeout(timer);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [core.deckReady, programId, adopt]);

  // ---- operations -----------------------------------------------------------

  const goTo = useCallback(
    (songIndex: number, slideIndex: number) => {
      markLocal();
      const held = coreRef.current;
      const nowMs = Date.now();
      const started = startedClock(held.run, nowMs);
      const atEndThere = isAtEnd(optionsRef.current.songs, songIndex, slideIndex);
      const clock = runClockAtPosition(started, atEndThere, nowMs);
      if (!sameRunClock(clock, started)) runPending.current = true;
      commitLocal({
        ...held,
        songIndex,
        slideIndex,
        bibleLive: null,
        run: clock,
        scrollPaused: songIndex === held.songIndex ? held.scrollPaused : false,
      });
    },
    [commitLocal, markLocal, startedClock],
  );

  const publishBibleLive = useCallback(
    (passage: BibleLive | null) => {
      markLocal();
      const held = coreRef.current;
      commitLocal({
        ...held,
        run: startedClock(held.run, Date.now()),
        blackout: passage !== null ? false : held.blackout,
        bibleLive: passage,
      });
    },
    [commitLocal, markLocal, startedClock],
  );

  const step = useCallback(
    (direction: StepDirection, crossEntries: boolean) => {
      const held = coreRef.current;
      if (held.bibleLive !== null) {
        const owner = held.programId;
        void stepBibleLive(held.bibleLive, direction).then(
          (next) => {
            if (next !== null && mounted.current && coreRef.current.programId === owner)
              publishBibleLive(next);
          },
          (error: unknown) => logFailure('stepping the passage', error),
        );
        return;
      }
      const position = nextDeckPosition(
        optionsRef.current.songs,
        held.songIndex,
        held.slideIndex,
        direction,
      );
      if (position === null) return;
      if (position.songIndex === held.songIndex || crossEntries)
        goTo(position.songIndex, position.slideIndex);
    },
    [goTo, publishBibleLive],
  );

  const goForward = useCallback((crossEntries = true) => step('next', crossEntries), [step]);
  const goBack = useCallback(() => step('prev', true), [step]);

  const setBlackout = useCallback(
    (value: boolean | ((current: boolean) => boolean)) => {
      markLocal();
      const held = coreRef.current;
      const blackout = typeof value === 'function' ? value(held.blackout) : value;
      commitLocal({ ...held, run: startedClock(held.run, Date.now()), blackout });
    },
    [commitLocal, markLocal, startedClock],
  );

  const setField = useCallback(
    <K extends 'override' | 'scrollPaused' | 'clickerLocked'>(key: K, value: DeckCore[K]) => {
      markLocal();
      commitLocal({ ...coreRef.current, [key]: value });
    },
    [commitLocal, markLocal],
  );

  const setSongIndex = useCallback(
    (value: number | ((current: number) => number)) => {
      markLocal();
      const held = coreRef.current;
      const songIndex = typeof value === 'function' ? value(held.songIndex) : value;
      commitLocal({
        ...held,
        songIndex,
        scrollPaused: songIndex === held.songIndex ? held.scrollPaused : false,
      });
    },
    [commitLocal, markLocal],
  );

  const setSlideIndex = useCallback(
    (value: number | ((current: number) => number)) => {
      markLocal();
      const held = coreRef.current;
      const slideIndex = typeof value === 'function' ? value(held.slideIndex) : value;
      commitLocal({ ...held, slideIndex });
    },
    [commitLocal, markLocal],
  );

  const settleRecovery = useCallback(() => {
    optionsRef.current.live
      .clearPresentRecoveryFn()
      .catch((error: unknown) => logFailure('clearing the recovery record', error));
  }, []);

  const confirmResume = useCallback(() => {
    commit({ ...coreRef.current, resumeOffer: null });
    settleRecovery();
  }, [commit, settleRecovery]);

  const confirmStartOver = useCallback(() => {
    settleRecovery();
    startingOver.current = true;
    startOverPublish.current = true;
    markLocal();
    runPending.current = true;
    const held = coreRef.current;
    commit({
      ...held,
      resumeOffer: null,
      songIndex: 0,
      slideIndex: 0,
      scrollPaused: false,
      run: { startedAt: Date.now(), endedAt: null },
      publishSeq: held.publishSeq + 1,
    });
  }, [commit, markLocal, settleRecovery]);

  const retrySync = useCallback(() => {
    const owner = coreRef.current.programId;
    optionsRef.current.live.getDeckLiveFn({ data: { programId: owner } }).then(
      () => {
        if (!mounted.current || !loaded.current || coreRef.current.programId !== owner) return;
        markLocal();
        commit({ ...coreRef.current, publishSeq: coreRef.current.publishSeq + 1 });
      },
      (error: unknown) => logFailure('reading the live state', error),
    );
  }, [commit, markLocal]);

  const clearBibleLive = useCallback(() => publishBibleLive(null), [publishBibleLive]);
  const setOverride = useCallback((value: LookOverride) => setField('override', value), [setField]);
  const setScrollPaused = useCallback(
    (value: boolean) => setField('scrollPaused', value),
    [setField],
  );
  const setClickerLocked = useCallback(
    (value: boolean) => setField('clickerLocked', value),
    [setField],
  );

  const stateMadeAt = useCallback(() => takenInAt.current, []);

  return {
    songIndex: core.songIndex,
    slideIndex: core.slideIndex,
    blackout: core.blackout,
    scrollPaused: core.scrollPaused,
    override: core.override,
    bibleLive: core.bibleLive,
    clickerLocked: core.clickerLocked,
    controller: core.controller,
    clientId,
    deckReady: core.deckReady && core.programId === programId,
    published: core.published,
    syncError: false,
    atStart,
    atEnd,
    runStartedAt: core.run.startedAt,
    runEndedAt: core.run.endedAt,
    runSupported: core.runSupported,
    resumeOffer: core.resumeOffer,
    goTo,
    goForward,
    goBack,
    setBlackout,
    publishBibleLive,
    clearBibleLive,
    setOverride,
    setScrollPaused,
    setClickerLocked,
    setSongIndex,
    setSlideIndex,
    confirmResume,
    confirmStartOver,
    retrySync,
    stateMadeAt,
  };
}
