// Linear volume fades, one animation frame at a time. Whoever starts a fade holds its
// cancel function; a new fade or a stop cancels the running one.

export interface FadeTarget {
  volume: number;
}

export interface FadeClock {
  now(): number;
  requestFrame(step: () => void): number;
  cancelFrame(handle: number): void;
}

const browserClock: FadeClock = {
  now: () => performance.now(),
  requestFrame: (step) => requestAnimationFrame(step),
  cancelFrame: (handle) => cancelAnimationFrame(handle),
};

const clampVolume = (value: number) => Math.min(1, Math.max(0, value));

/**
 * Moves `target.volume` from `from` to `to` over `durationSec`, then calls `onDone`. A
 * fade of no length sets the end value at once (still calling `onDone`). The answer
 * cancels it: the volume stays where it was and `onDone` is not called.
 */
export function startFade(
  target: FadeTarget,
  from: number,
  to: number,
  durationSec: number,
  onDone: () => void,
  clock: FadeClock = browserClock,
): () => void {
  const start = clampVolume(from);
  const end = clampVolume(to);
  const durationMs = Math.max(0, durationSec) * 1000;
  if (!(durationMs > 0)) {
    target.volume = end;
    onDone();
    return () => {};
  }
  const startedMs = clock.now();
  let handle: number | null = null;
  const step = () => {
    const progress = Math.min(1, (clock.now() - startedMs) / durationMs);
    target.volume = start + (end - start) * progress;
    if (progress >= 1) {
      handle = null;
      onDone();
      return;
    }
    handle = clock.requestFrame(step);
  };
  target.volume = start;
  handle = clock.requestFrame(step);
  return () => {
    if (handle !== null) clock.cancelFrame(handle);
    handle = null;
  };
}
