// The run deck's memory of what is live for one program, and the only writer
// of the live row from the deck: every change made here is published, changes
// made elsewhere (a phone step, another publish) come back through a poll.
// Opening a deck leaves the stored row alone until the first local change.
//
// This file holds the deck's refs, its load for each program, the run end, the publish
// and the answer. What a publish carries and what a poll answer changes are in
// deck-core.ts, the poll loop in use-deck-poll.ts, the operator's changes in
// use-deck-moves.ts.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { omitBackgroundAudio } from '../../library/audio/background-audio';
import { presentPlaceOf } from '../../present/channel';
import type { DeckController, DeckLiveState } from '../operations/live-functions';
import {
  adoptedCore,
  entriesKey,
  initialCore,
  isAtEnd,
  liveRowRequest,
  logFailure,
  storedFields,
  type DeckCore,
  type StoredFields,
} from './deck-core';
import type { PresentDeckOptions, PresentDeckState } from './deck-types';
import {
  NO_RUN_CLOCK,
  runClockAtPosition,
  runTimeText,
  sameRunClock,
  storedRunClock,
} from './run-clock';
import { useDeckMoves, type DeckWriter } from './use-deck-moves';
import { useDeckPoll, type DeckPollReads } from './use-deck-poll';

export { DECK_POLL_HIDDEN_MS, DECK_POLL_MS } from './use-deck-poll';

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
  // A local change committed whose render, and so its publish, has not run yet.
  const awaitingPublish = useRef(false);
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
    awaitingPublish.current = true;
  }, []);

  const localController = useMemo<DeckController>(
    () => ({ userId: options.userId, email: options.userEmail, clientId }),
    [options.userId, options.userEmail, clientId],
  );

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
    const { request, mine } = liveRowRequest(held, knownStored.current, clientId, {
      startOver,
      whole: startOver || held.publishSeq !== sentPublishSeq.current,
    });
    sentPublishSeq.current = held.publishSeq;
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
  // Declared after the publish: by now the change has gone out, or nothing needed to.
  useEffect(() => {
    awaitingPublish.current = false;
  });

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
      const next = adoptedCore(coreRef.current, answer);
      if (next === null) return;
      takenInAt.current = Date.parse(answer.updatedAt);
      commit(next);
    },
    [clientId, commit],
  );

  const pollReads = useMemo<DeckPollReads>(
    () => ({
      live: () => optionsRef.current.live,
      localMark: () => localEpoch.current,
      // A local change not yet sent counts as a publish on its way: a poll read that
      // starts before the publish does would find the row as it was and put it back.
      publishesInFlight: () => publishesInFlight.current + (awaitingPublish.current ? 1 : 0),
      isMounted: () => mounted.current,
      onOtherProgram: () => {
        knownStored.current = null;
      },
    }),
    [],
  );
  useDeckPoll(core.deckReady, programId, adopt, pollReads);

  // ---- operations -----------------------------------------------------------

  const writer = useMemo<DeckWriter>(
    () => ({
      coreRef,
      optionsRef,
      mountedRef: mounted,
      loadedRef: loaded,
      runPendingRef: runPending,
      startingOverRef: startingOver,
      startOverPublishRef: startOverPublish,
      commit,
      commitLocal,
      markLocal,
    }),
    [commit, commitLocal, markLocal],
  );
  const moves = useDeckMoves(writer);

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
    ...moves,
    stateMadeAt,
  };
}
