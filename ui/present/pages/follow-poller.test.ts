// The output's poll of the stored live state, on a fake clock: when it reads, what it
// applies, and that it never stacks reads or schedules.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { OutputFollowState } from './output-follow';
import { DEFAULT_LOOK_OVERRIDE } from '../../library/look-override/look-override';
import {
  FOLLOW_POLL_HIDDEN_MS,
  FOLLOW_POLL_VISIBLE_MS,
  startFollowPoller,
  type FollowPoller,
} from './follow-poller';

const stored = (updatedAt: string, slideIndex = 0): OutputFollowState => ({
  programId: '0b5e6f7a-8c9d-4e1f-a2b3-c4d5e6f7a8b9',
  songIndex: 0,
  slideIndex,
  blackout: false,
  override: { ...DEFAULT_LOOK_OVERRIDE },
  scrollPaused: false,
  bibleLive: null,
  updatedAt,
});

/** A stored row the test changes, read the way the page reads it. */
function store() {
  let answer: OutputFollowState | null = null;
  let failNext = false;
  const reads = { count: 0 };
  return {
    reads,
    set(value: OutputFollowState | null) {
      answer = value;
    },
    failOnce() {
      failNext = true;
    },
    read: () => {
      reads.count += 1;
      if (failNext) {
        failNext = false;
        return Promise.reject(new Error('database is locked'));
      }
      return Promise.resolve(answer);
    },
  };
}

let poller: FollowPoller | null = null;
let hidden = false;
const flush = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
  hidden = false;
});
afterEach(() => {
  poller?.stop();
  poller = null;
  vi.useRealTimers();
});

function start(s: ReturnType<typeof store>, onError = vi.fn()) {
  const applied: OutputFollowState[] = [];
  poller = startFollowPoller({
    read: s.read,
    apply: (state) => applied.push(state),
    isHidden: () => hidden,
    onError,
  });
  return { applied, onError };
}

describe('startFollowPoller', () => {
  it('reads at once, then every second, applying only a row whose time changed', async () => {
    const s = store();
    s.set(stored('t1'));
    const { applied } = start(s);
    await flush();
    expect(s.reads.count).toBe(1);
    expect(applied.map((a) => a.updatedAt)).toEqual(['t1']);

    await vi.advanceTimersByTimeAsync(FOLLOW_POLL_VISIBLE_MS);
    expect(s.reads.count).toBe(2);
    expect(applied).toHaveLength(1);

    s.set(stored('t2', 3));
    await vi.advanceTimersByTimeAsync(FOLLOW_POLL_VISIBLE_MS);
    expect(applied.map((a) => [a.updatedAt, a.slideIndex])).toEqual([
      ['t1', 0],
      ['t2', 3],
    ]);
  });

  it('keeps polling through null answers and failures, writing each failure out', async () => {
    const s = store();
    const { applied, onError } = start(s);
    await flush();
    s.failOnce();
    await vi.advanceTimersByTimeAsync(FOLLOW_POLL_VISIBLE_MS);
    expect(onError).toHaveBeenCalledWith(new Error('database is locked'));

    s.set(stored('t1'));
    await vi.advanceTimersByTimeAsync(FOLLOW_POLL_VISIBLE_MS);
    expect(s.reads.count).toBe(3);
    expect(applied.map((a) => a.updatedAt)).toEqual(['t1']);
  });

  it('waits two seconds between reads while the window is hidden', async () => {
    const s = store();
    hidden = true;
    start(s);
    await flush();
    await vi.advanceTimersByTimeAsync(FOLLOW_POLL_VISIBLE_MS);
    expect(s.reads.count).toBe(1);
    await vi.advanceTimersByTimeAsync(FOLLOW_POLL_HIDDEN_MS - FOLLOW_POLL_VISIBLE_MS);
    expect(s.reads.count).toBe(2);
  });

  it('never starts a read while one is waiting, and an early poll replaces the scheduled one', async () => {
    let release: (value: OutputFollowState | null) => void = () => {};
    let reads = 0;
    poller = startFollowPoller({
      read: () => {
        reads += 1;
        return new Promise((resolve) => (release = resolve));
      },
      apply: () => {},
      isHidden: () => false,
    });
    await flush();
    poller.pollNow();
    await vi.advanceTimersByTimeAsync(5 * FOLLOW_POLL_VISIBLE_MS);
    expect(reads).toBe(1);

    release(null);
    await flush();
    // Made visible again half-way to the next read: one read now, none at the old time.
    await vi.advanceTimersByTimeAsync(FOLLOW_POLL_VISIBLE_MS / 2);
    poller.pollNow();
    await flush();
    expect(reads).toBe(2);
    release(null);
    await vi.advanceTimersByTimeAsync(FOLLOW_POLL_VISIBLE_MS - 1);
    expect(reads).toBe(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(reads).toBe(3);
  });

  it('reads once more after the waiting read when told the row changed meanwhile', async () => {
    const releases: ((value: OutputFollowState | null) => void)[] = [];
    const applied: string[] = [];
    poller = startFollowPoller({
      read: () => new Promise((resolve) => releases.push(resolve)),
      apply: (state) => applied.push(state.updatedAt),
      isHidden: () => false,
    });
    await flush();
    // Told twice while the first read waits: one more read, not two.
    poller.pollChanged();
    poller.pollChanged();
    releases[0]?.(stored('before the step'));
    await flush();
    expect(releases).toHaveLength(2);
    releases[1]?.(stored('after the step'));
    await flush();
    expect(applied).toEqual(['before the step', 'after the step']);
    expect(releases).toHaveLength(2);

    // With no read waiting it reads at once, and the second-long poll goes on after it.
    poller.pollChanged();
    await flush();
    expect(releases).toHaveLength(3);
    releases[2]?.(null);
    await vi.advanceTimersByTimeAsync(FOLLOW_POLL_VISIBLE_MS);
    expect(releases).toHaveLength(4);
  });

  it('stops reading once stopped, also when an answer arrives afterwards', async () => {
    let release: (value: OutputFollowState | null) => void = () => {};
    let reads = 0;
    const apply = vi.fn();
    poller = startFollowPoller({
      read: () => {
        reads += 1;
        return new Promise((resolve) => (release = resolve));
      },
      apply,
      isHidden: () => false,
    });
    await flush();
    poller.stop();
    release(stored('late'));
    await vi.advanceTimersByTimeAsync(10 * FOLLOW_POLL_VISIBLE_MS);
    expect(reads).toBe(1);
    expect(apply).not.toHaveBeenCalled();
  });
});
