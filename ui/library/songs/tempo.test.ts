import { describe, expect, it } from 'vitest';
import { effectiveTempo, parseBpm, parseTempo } from './tempo';

describe('effectiveTempo', () => {
  it.each([
    [120, 100, 80, 120],
    [null, 100, 80, 100],
    [null, null, 80, 80],
    [null, null, null, 90],
    [0, null, null, 90],
    [-20, 100, null, 100],
    ['96', null, null, 96],
  ])('override %j, tempo %j, BPM %j → %i', (override, tempo, bpm, expected) => {
    expect(effectiveTempo(override, tempo, bpm)).toBe(expected);
  });
});

describe('parseTempo and parseBpm', () => {
  it.each([
    [null, null],
    [undefined, null],
    ['', null],
    ['  ', null],
    [30, 30],
    [300, 300],
    ['120', 120],
    [' 96 ', 96],
  ])('%j reads as %j', (value, expected) => {
    expect(parseTempo(value)).toBe(expected);
    expect(parseBpm(value)).toBe(expected);
  });

  it.each([[29], [301], [0], [120.5], ['fast'], ['12e1x'], [Number.NaN], [true], [{}]])(
    '%j is refused',
    (value) => {
      expect(() => parseTempo(value)).toThrow('Tempo must be 30 to 300 BPM');
      expect(() => parseBpm(value)).toThrow('Tempo must be 30 to 300 BPM');
    },
  );
});
