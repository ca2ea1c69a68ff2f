import { describe, expect, it } from 'vitest';
import { EFFECTS_FPS, redrawDue } from './effects-canvas';
import { LAYER_PATHS, cubicBezier, poseAt, type LayerPath } from './effects-motion';

describe('cubicBezier', () => {
  it.each([
    ['linear', [0, 0, 1, 1], 0.3, 0.3],
    ['ease-in-out at its middle', [0.42, 0, 0.58, 1], 0.5, 0.5],
    // The value CSS gives: ease-in-out at a quarter of the time is 12.9 % of the way.
    ['ease-in-out at a quarter', [0.42, 0, 0.58, 1], 0.25, 0.129],
    ['the orbs’ ease-out, half way at a tenth of the time', [0.16, 1, 0.3, 1], 0.1, 0.494],
    ['before the start', [0.16, 1, 0.3, 1], -1, 0],
    ['after the end', [0.16, 1, 0.3, 1], 2, 1],
  ] as const)('%s', (_case, curve, t, expected) => {
    expect(cubicBezier(curve, t)).toBeCloseTo(expected, 2);
  });
});

describe('poseAt', () => {
  const path: LayerPath = {
    from: { x: -10, y: 0, scale: 1, rotate: -4 },
    to: { x: 10, y: 20, scale: 2, rotate: 4 },
    durationMs: 1000,
    easing: [0, 0, 1, 1],
  };

  it.each([
    ['at the start', 0, { x: -10, y: 0, scale: 1, rotate: -4 }],
    ['half way there', 500, { x: 0, y: 10, scale: 1.5, rotate: 0 }],
    ['at the far end', 1000, { x: 10, y: 20, scale: 2, rotate: 4 }],
    ['a quarter of the way back', 1250, { x: 5, y: 15, scale: 1.75, rotate: 2 }],
    ['back at the start', 2000, { x: -10, y: 0, scale: 1, rotate: -4 }],
  ])('goes forth and back: %s', (_case, elapsedMs, expected) => {
    const pose = poseAt(path, elapsedMs);
    for (const [key, value] of Object.entries(expected))
      expect(pose[key as keyof typeof pose]).toBeCloseTo(value, 6);
  });

  it('eases the way back as the reversed way forth, like an alternating CSS animation', () => {
    const eased = { ...path, easing: [0.16, 1, 0.3, 1] as const };
    expect(poseAt(eased, 1300).x).toBeCloseTo(poseAt(eased, 700).x, 6);
    // Far along early on the way forth; so, on the way back, still near the far end late.
    expect(poseAt(eased, 200).x).toBeGreaterThan(0);
    expect(poseAt(eased, 1800).x).toBeGreaterThan(0);
  });

  it('moves every layer between the poses its stylesheet animation had', () => {
    expect(poseAt(LAYER_PATHS['orb-a'], 0)).toEqual({ x: -4, y: 6, scale: 1, rotate: 0 });
    expect(poseAt(LAYER_PATHS['orb-a'], 18_000)).toEqual({ x: 10, y: -8, scale: 1.12, rotate: 0 });
    expect(poseAt(LAYER_PATHS.leak, 16_000).rotate).toBe(3);
  });
});

describe('redrawDue', () => {
  const frame = 1000 / EFFECTS_FPS;
  it.each([
    ['the first frame', 100, null, 0, true],
    ['too soon after the last', 100 + frame / 2, 100, 0, false],
    ['a frame after the last', 100 + frame, 100, 0, true],
    ['inside a hold', 100 + 5 * frame, 100, 100 + 6 * frame, false],
    ['the first frame of all inside a hold', 50, null, 200, false],
    ['after a hold', 100 + 7 * frame, 100, 100 + 6 * frame, true],
  ] as const)('%s', (_case, now, last, holdUntil, expected) => {
    expect(redrawDue(now, last, holdUntil)).toBe(expected);
  });
});
