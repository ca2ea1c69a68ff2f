// The paths the moving decorations take (orbs and light leak), as plain numbers: each
// layer swings between two poses and back, eased, like a CSS animation that alternates.
// The canvas that draws a moving stage's decorations asks where each layer stands at a
// moment; the standing set draws every layer at its box with no move at all.

export interface Pose {
  /** Percent of the layer's own width and height, like CSS translate. */
  x: number;
  y: number;
  scale: number;
  /** Degrees. */
  rotate: number;
}

export type MovingLayer = 'orb-a' | 'orb-b' | 'orb-c' | 'leak';

export interface LayerPath {
  from: Pose;
  to: Pose;
  durationMs: number;
  /** Control points of a cubic Bézier easing, as in CSS. */
  easing: readonly [number, number, number, number];
}

const EASE_OUT = [0.16, 1, 0.3, 1] as const;
const EASE_IN_OUT = [0.42, 0, 0.58, 1] as const;
const pose = (x: number, y: number, scale = 1, rotate = 0): Pose => ({ x, y, scale, rotate });

export const LAYER_PATHS: Readonly<Record<MovingLayer, LayerPath>> = {
  'orb-a': { from: pose(-4, 6), to: pose(10, -8, 1.12), durationMs: 18_000, easing: EASE_OUT },
  'orb-b': {
    from: pose(6, -4, 1.05),
    to: pose(-10, 8, 0.92),
    durationMs: 24_000,
    easing: EASE_OUT,
  },
  'orb-c': { from: pose(-6, -6), to: pose(8, 10), durationMs: 15_000, easing: EASE_IN_OUT },
  leak: { from: pose(-8, 0, 1, -4), to: pose(10, 0, 1, 3), durationMs: 16_000, easing: EASE_OUT },
};

/** CSS's cubic-bezier(x1, y1, x2, y2) at progress `t` (0–1), solved for x by Newton steps. */
export function cubicBezier(
  [x1, y1, x2, y2]: readonly [number, number, number, number],
  t: number,
): number {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const coordinate = (a: number, b: number, s: number) =>
    3 * a * s * (1 - s) ** 2 + 3 * b * s * s * (1 - s) + s ** 3;
  const slope = (a: number, b: number, s: number) =>
    3 * a * (1 - s) ** 2 + 6 * (b - a) * s * (1 - s) + 3 * (1 - b) * s * s;
  let s = t;
  for (let i = 0; i < 8; i += 1) {
    const error = coordinate(x1, x2, s) - t;
    if (Math.abs(error) < 1e-6) break;
    const d = slope(x1, x2, s);
    if (Math.abs(d) < 1e-6) break;
    s = Math.min(1, Math.max(0, s - error / d));
  }
  // Bisection finishes what Newton's method could not (flat stretches of the curve).
  let low = 0;
  let high = 1;
  for (let i = 0; i < 30 && Math.abs(coordinate(x1, x2, s) - t) > 1e-6; i += 1) {
    if (coordinate(x1, x2, s) < t) low = s;
    else high = s;
    s = (low + high) / 2;
  }
  return coordinate(y1, y2, s);
}

/** Where a layer stands `elapsedMs` after it started: forth, then back, eased both ways. */
export function poseAt(path: LayerPath, elapsedMs: number): Pose {
  const cycles = Math.max(0, elapsedMs) / path.durationMs;
  const round = Math.floor(cycles);
  const within = cycles - round;
  // Every second round runs backwards; the easing applies to the reversed progress.
  const eased = cubicBezier(path.easing, round % 2 === 0 ? within : 1 - within);
  const mix = (a: number, b: number) => a + (b - a) * eased;
  return {
    x: mix(path.from.x, path.to.x),
    y: mix(path.from.y, path.to.y),
    scale: mix(path.from.scale, path.to.scale),
    rotate: mix(path.from.rotate, path.to.rotate),
  };
}
