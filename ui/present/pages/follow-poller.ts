// The audience output's own read of the stored live state, so that a present message it
// missed (a window opened late, a message lost on both roads) is made good within about a
// second. One poll at a time and never more than one scheduled: a slow database must not
// pile reads up behind each other.

import type { OutputFollowState } from './output-follow';

export const FOLLOW_POLL_VISIBLE_MS = 1000;
export const FOLLOW_POLL_HIDDEN_MS = 2000;

export interface FollowPollerOptions {
  read: () => Promise<OutputFollowState | null>;
  /** Called with a stored state whose `updatedAt` differs from the last one applied. */
  apply: (state: OutputFollowState) => void;
  /**
   * A stored state older than what the window already shows (saved before the last
   * present message it applied was posted: the deck posts, then stores). It counts as
   * read and is never applied.
   */
  isStale?: (state: OutputFollowState) => boolean;
  isHidden: () => boolean;
  onError?: (error: unknown) => void;
}

export interface FollowPoller {
  /** Polls at once unless a poll is waiting for its answer; replaces the scheduled one. */
  pollNow(): void;
  /**
   * For word that the row just changed: polls at once, or, when a read is waiting (it
   * may have started before the change), once more as soon as that read ends.
   */
  pollChanged(): void;
  stop(): void;
}

export function startFollowPoller(options: FollowPollerOptions): FollowPoller {
  let stopped = false;
  let waiting = false;
  let readAgain = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let lastUpdatedAt: string | null = null;

  const cancelScheduled = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  const schedule = () => {
    cancelScheduled();
    if (stopped) return;
    const delayMs = options.isHidden() ? FOLLOW_POLL_HIDDEN_MS : FOLLOW_POLL_VISIBLE_MS;
    timer = setTimeout(() => void poll(), delayMs);
  };

  async function poll(): Promise<void> {
    timer = null;
    if (stopped || waiting) return;
    waiting = true;
    try {
      const state = await options.read();
      if (!stopped && state !== null && state.updatedAt !== lastUpdatedAt) {
        lastUpdatedAt = state.updatedAt;
        if (options.isStale?.(state) !== true) options.apply(state);
      }
    } catch (error) {
      (options.onError ?? console.error)(error);
    } finally {
      waiting = false;
      if (readAgain && !stopped) {
        readAgain = false;
        cancelScheduled();
        void poll();
      } else schedule();
    }
  }

  void poll();

  return {
    pollNow() {
      if (stopped || waiting) return;
      cancelScheduled();
      void poll();
    },
    pollChanged() {
      if (stopped) return;
      if (waiting) readAgain = true;
      else this.pollNow();
    },
    stop() {
      stopped = true;
      cancelScheduled();
    },
  };
}
