import { describe, expect, it } from 'vitest';
import { startFade, type FadeClock } from './fade';

/** Frames run only when the test says so, at the time it says. */
function manualClock() {
  let nowMs = 0;
  let queued: (() => void) | null = null;
  const clock: FadeClock = {
    now: () => nowMs,
    requestFrame: (step) => {
      queued = step;
      return 1;
    },
    cancelFrame: () => {
      queued = null;
    },
  };
  const frameAt = (ms: number) => {
    nowMs = ms;
    const step = queued;
    queued = null;
    step?.();
  };
  return { clock, frameAt, pending: () => queued !== null };
}

describe('startFade', () => {
  it('moves the volume linearly frame by frame and ends once, on the end value', () => {
    const { clock, frameAt, pending } = manualClock();
    const target = { volume: 0.2 };
    let done = 0;
    startFade(target, 0, 0.8, 2, () => (done += 1), clock);
    expect(target.volume).toBe(0);
    const seen = [500, 1000, 1500, 2500].map((ms) => {
      frameAt(ms);
      return Number(target.volume.toFixed(3));
    });
    expect(seen).toEqual([0.2, 0.4, 0.6, 0.8]);
    expect(done).toBe(1);
    expect(pending()).toBe(false);
  });

  it('stands still where it was when cancelled, and never calls done', () => {
    const { clock, frameAt, pending } = manualClock();
    const target = { volume: 1 };
    let done = false;
    const cancel = startFade(target, 1, 0, 2, () => (done = true), clock);
    frameAt(1000);
    cancel();
    frameAt(3000);
    expect([target.volume, done, pending()]).toEqual([0.5, false, false]);
  });

  it('sets a fade of no length at once, clamped to 0 … 1', () => {
    const target = { volume: 0.3 };
    let done = false;
    startFade(target, 0.3, 1.5, 0, () => (done = true));
    expect([target.volume, done]).toEqual([1, true]);
  });
});
