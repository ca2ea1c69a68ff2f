import { describe, expect, it } from 'vitest';
import {
  baseThumbHeightPx,
  clampStripScale,
  maxStripScale,
  naturalStripHeightPx,
  readStripPrefs,
  thumbState,
  writeStripPrefs,
  STRIP_PREFS_KEY,
} from './strip-layout';

const stored = (text: string | null) => ({ getItem: () => text });

describe('readStripPrefs', () => {
  it.each([
    ['nothing stored', null, { scale: 1, visible: true }],
    ['a good choice', '{"scale":0.75,"visible":false}', { scale: 0.75, visible: false }],
    ['a scale above the top', '{"scale":3}', { scale: 1.6, visible: true }],
    ['a scale below the bottom', '{"scale":0.2}', { scale: 1, visible: true }],
    ['a scale that is not a number', '{"scale":"big","visible":"no"}', { scale: 1, visible: true }],
    ['broken JSON', '{scale', { scale: 1, visible: true }],
    ['a JSON array', '[1,2]', { scale: 1, visible: true }],
  ])('%s', (_, text, prefs) => {
    expect(readStripPrefs(stored(text))).toEqual(prefs);
  });

  it('gives the defaults when storage throws, and ignores a failing write', () => {
    const broken = {
      getItem: () => {
        throw new Error('blocked');
      },
      setItem: () => {
        throw new Error('full');
      },
    };
    expect(readStripPrefs(broken)).toEqual({ scale: 1, visible: true });
    expect(() => writeStripPrefs(broken, { scale: 1, visible: true })).not.toThrow();
    const kept = new Map<string, string>();
    writeStripPrefs(
      { setItem: (key, value) => kept.set(key, value) },
      { scale: 0.9, visible: false },
    );
    expect(kept.get(STRIP_PREFS_KEY)).toBe('{"scale":0.9,"visible":false}');
  });
});

describe('strip sizes', () => {
  it.each([
    ['wide, 600 px high', 600, 'wide', 144],
    ['wide, capped at 10.625 rem', 1000, 'wide', 170],
    ['wide, tall window', 1100, 'wide', 216],
    ['compact', 500, 'compact', 130],
    ['compact, capped at 9 rem', 900, 'compact', 144],
  ] as const)('thumbnail height: %s', (_, height, layout, px) => {
    expect(baseThumbHeightPx(height, layout)).toBeCloseTo(px);
  });

  it('adds the chrome, the section row and the padding to the natural height', () => {
    expect(naturalStripHeightPx(600, 'wide', false)).toBeCloseTo(18 + 144 + 20);
    expect(naturalStripHeightPx(600, 'wide', true)).toBeCloseTo(18 + 40 + 144 + 20);
    expect(naturalStripHeightPx(500, 'compact', false)).toBeCloseTo(18 + 130 + 8 + 40);
  });

  it.each([
    ['a tall body', 2000, 182, 1.6],
    ['a short body', 300, 182, (0.6 * 300) / 182],
    ['a tiny body', 50, 182, 0.5],
    ['an unmeasured body', 0, 182, 1.6],
  ])('largest scale for %s', (_, body, natural, max) => {
    expect(maxStripScale(body, natural)).toBeCloseTo(max);
  });

  it('clamps a scale between 0.5 and the largest', () => {
    expect(clampStripScale(3, 1.2)).toBe(1.2);
    expect(clampStripScale(0.1, 1.2)).toBe(0.5);
    expect(clampStripScale(0.8, 1.2)).toBe(0.8);
  });

  it.each([
    [1, 1, true, false, 'onair'],
    [1, 1, true, true, 'hold'],
    [1, 1, false, false, 'current'],
    [2, 1, true, false, 'next'],
    [0, 1, true, false, 'idle'],
    [3, 1, true, false, 'idle'],
  ] as const)(
    'thumbnail %i at slide %i (on air %s, blackout %s) is %s',
    (index, at, onAir, black, state) => {
      expect(thumbState(index, at, onAir, black)).toBe(state);
    },
  );
});
