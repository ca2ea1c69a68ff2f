// Every change the operator makes at the deck: moves, blackout, the live passage, the
// look, the pauses, and the answers to the resume offer. Each is held and rendered at
// once and marked local, so the deck publishes it and no poll answer read before it is
// taken in over it.
import { useCallback, type RefObject } from 'react';
import type { BibleLive } from '../../library/bible/bible-live';
import { stepBibleLive } from '../../library/bible/bible-live-step';
import type { LookOverride } from '../../library/look-override/look-override';
import { nextDeckPosition, type StepDirection } from '../operations/deck-position';
import { isAtEnd, logFailure, type DeckCore } from './deck-core';
import type { PresentDeckOptions, PresentDeckState } from './deck-types';
import { runClockAtPosition, sameRunClock, type RunClock } from './run-clock';

/** What the moves read and write of the deck; one object for the deck's life. */
export interface DeckWriter {
  coreRef: RefObject<DeckCore>;
  optionsRef: RefObject<PresentDeckOptions>;
  mountedRef: RefObject<boolean>;
  loadedRef: RefObject<boolean>;
  /** A run-clock change waits to be published. */
  runPendingRef: RefObject<boolean>;
  /** Adoption is held off while a start-over publish is on its way. */
  startingOverRef: RefObject<boolean>;
  startOverPublishRef: RefObject<boolean>;
  commit: (next: DeckCore) => void;
  /** An operator's change: held, rendered, and told at once to whoever posts it. */
  commitLocal: (next: DeckCore) => void;
  markLocal: () => void;
}

export type DeckMoves = Pick<
  PresentDeckState,
  | 'goTo'
  | 'goForward'
  | 'goBack'
  | 'setBlackout'
  | 'publishBibleLive'
  | 'updateBibleLive'
  | 'clearBibleLive'
  | 'setOverride'
  | 'setScrollPaused'
  | 'setClickerLocked'
  | 'setSongIndex'
  | 'setSlideIndex'
  | 'confirmResume'
  | 'confirmStartOver'
  | 'retrySync'
>;

export function useDeckMoves(writer: DeckWriter): DeckMoves {
  const { coreRef, optionsRef, mountedRef, runPendingRef } = writer;
  const { commit, commitLocal, markLocal } = writer;

  /** The clock as a first move, blackout or passage leaves it: started now when not yet. */
  const startedClock = useCallback(
    (clock: RunClock, nowMs: number): RunClock => {
      if (clock.startedAt !== null) return clock;
      runPendingRef.current = true;
      return { startedAt: nowMs, endedAt: null };
    },
    [runPendingRef],
  );

  const goTo = useCallback(
    (songIndex: number, slideIndex: number) => {
      markLocal();
      const held = coreRef.current;
      const nowMs = Date.now();
      const started = startedClock(held.run, nowMs);
      const atEndThere = isAtEnd(optionsRef.current.songs, songIndex, slideIndex);
      const clock = runClockAtPosition(started, atEndThere, nowMs);
      if (!sameRunClock(clock, started)) runPendingRef.current = true;
      commitLocal({
        ...held,
        songIndex,
        slideIndex,
        bibleLive: null,
        run: clock,
        scrollPaused: songIndex === held.songIndex ? held.scrollPaused : false,
      });
    },
    [commitLocal, markLocal, startedClock, coreRef, optionsRef, runPendingRef],
  );

  // Blackout wins over every change to the passage but one: the operator sending a
  // passage live asks for it to be seen. A step, a display choice or a blank keeps the
  // screens black, so Next while blacked out never shows the next verse.
  const putBibleLive = useCallback(
    (passage: BibleLive | null, blackout: 'lift' | 'keep') => {
      markLocal();
      const held = coreRef.current;
      commitLocal({
        ...held,
        run: startedClock(held.run, Date.now()),
        blackout: passage !== null && blackout === 'lift' ? false : held.blackout,
        bibleLive: passage,
      });
    },
    [commitLocal, markLocal, startedClock, coreRef],
  );
  const publishBibleLive = useCallback(
    (passage: BibleLive | null) => putBibleLive(passage, 'lift'),
    [putBibleLive],
  );
  const updateBibleLive = useCallback(
    (passage: BibleLive) => putBibleLive(passage, 'keep'),
    [putBibleLive],
  );

  const step = useCallback(
    (direction: StepDirection, crossEntries: boolean) => {
      const held = coreRef.current;
      if (held.bibleLive !== null) {
        const owner = held.programId;
        void stepBibleLive(held.bibleLive, direction).then(
          (next) => {
            if (next !== null && mountedRef.current && coreRef.current.programId === owner)
              updateBibleLive(next);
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
    [goTo, updateBibleLive, coreRef, mountedRef, optionsRef],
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
    [commitLocal, markLocal, startedClock, coreRef],
  );

  const setField = useCallback(
    <K extends 'override' | 'scrollPaused' | 'clickerLocked'>(key: K, value: DeckCore[K]) => {
      markLocal();
      commitLocal({ ...coreRef.current, [key]: value });
    },
    [commitLocal, markLocal, coreRef],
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
    [commitLocal, markLocal, coreRef],
  );

  const setSlideIndex = useCallback(
    (value: number | ((current: number) => number)) => {
      markLocal();
      const held = coreRef.current;
      const slideIndex = typeof value === 'function' ? value(held.slideIndex) : value;
      commitLocal({ ...held, slideIndex });
    },
    [commitLocal, markLocal, coreRef],
  );

  const settleRecovery = useCallback(() => {
    optionsRef.current.live
      .clearPresentRecoveryFn()
      .catch((error: unknown) => logFailure('clearing the recovery record', error));
  }, [optionsRef]);

  const confirmResume = useCallback(() => {
    commit({ ...coreRef.current, resumeOffer: null });
    settleRecovery();
  }, [commit, settleRecovery, coreRef]);

  const { startingOverRef, startOverPublishRef, loadedRef } = writer;
  const confirmStartOver = useCallback(() => {
    settleRecovery();
    startingOverRef.current = true;
    startOverPublishRef.current = true;
    markLocal();
    runPendingRef.current = true;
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
  }, [
    commit,
    markLocal,
    settleRecovery,
    coreRef,
    runPendingRef,
    startingOverRef,
    startOverPublishRef,
  ]);

  const retrySync = useCallback(() => {
    const owner = coreRef.current.programId;
    optionsRef.current.live.getDeckLiveFn({ data: { programId: owner } }).then(
      () => {
        if (!mountedRef.current || !loadedRef.current || coreRef.current.programId !== owner)
          return;
        markLocal();
        commit({ ...coreRef.current, publishSeq: coreRef.current.publishSeq + 1 });
      },
      (error: unknown) => logFailure('reading the live state', error),
    );
  }, [commit, markLocal, coreRef, optionsRef, mountedRef, loadedRef]);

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

  return {
    goTo,
    goForward,
    goBack,
    setBlackout,
    publishBibleLive,
    updateBibleLive,
    clearBibleLive,
    setOverride,
    setScrollPaused,
    setClickerLocked,
    setSongIndex,
    setSlideIndex,
    confirmResume,
    confirmStartOver,
    retrySync,
  };
}
