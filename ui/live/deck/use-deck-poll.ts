// The deck's follow poll: while the deck is ready it reads the live row every second
// (every four while the window is hidden, at once when it shows again) and hands an
// answer on only when nothing local happened while it was on its way.
import { useEffect } from 'react';
import type { DeckLiveState } from '../operations/live-functions';
import type { DeckLiveCalls } from './deck-types';
import { logFailure } from './deck-core';

export const DECK_POLL_MS = 1000;
export const DECK_POLL_HIDDEN_MS = 4000;

/** What the poll reads of the deck as it goes; one object for the deck's life. */
export interface DeckPollReads {
  live: () => DeckLiveCalls;
  /** A mark that moves with every local change and every finished publish. */
  localMark: () => number;
  /** The publishes on their way now. */
  publishesInFlight: () => number;
  isMounted: () => boolean;
  /** The row now belongs to another program. */
  onOtherProgram: () => void;
}

export function useDeckPoll(
  deckReady: boolean,
  programId: string,
  adopt: (answer: DeckLiveState) => void,
  reads: DeckPollReads,
): void {
  useEffect(() => {
    const { live, localMark, publishesInFlight, isMounted, onOtherProgram } = reads;
    if (!deckReady) return;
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
      const mark = localMark();
      const quietAtStart = publishesInFlight() === 0;
      live()
        .getDeckLiveFn({ data: { programId: owner } })
        .then(
          (answer) => {
            if (stopped || !isMounted()) return;
            // An answer read before a local change or a publish may describe the row
            // as it was, and is not adopted.
            const fresh = quietAtStart && publishesInFlight() === 0 && mark === localMark();
            if (answer.programId !== owner) onOtherProgram();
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
  }, [deckReady, programId, adopt, reads]);
}
