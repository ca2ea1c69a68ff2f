import { describe, expect, it } from 'vitest';
import { karaokeTiming, lineWords, stageTempo } from './karaoke';

describe('karaokeTiming', () => {
  it('starts the third word 1333.33 ms in at the default tempo, counting across lines', () => {
    const timing = karaokeTiming(['Amazing grace', 'how sweet']);
    expect(timing.msPerWord).toBeCloseTo(666.667, 3);
    const third = timing.lines[1]!.words[0]!;
    expect(third.text).toBe('how');
    expect(third.delayMs).toBeCloseTo(1333.33, 2);
    expect(timing.wordCount).toBe(4);
  });

  it('gives each word 200 ms at tempo 300', () => {
    const timing = karaokeTiming(['one two three'], 300);
    expect(timing.revealMs).toBe(200);
    expect(timing.lines[0]!.words.map((word) => word.delayMs)).toEqual([0, 200, 400]);
  });

  it('lets an empty line take no time', () => {
    const timing = karaokeTiming(['first line', '', '   ', 'next']);
    expect(timing.lines.map((line) => line.words.length)).toEqual([2, 0, 0, 1]);
    expect(timing.lines[3]!.words[0]!.delayMs).toBeCloseTo(2 * (60000 / 90));
    expect(timing.lines[2]!.text).toBe('   ');
  });

  it('never makes a reveal shorter than 1 ms', () => {
    expect(karaokeTiming(['fast'], 120000).revealMs).toBe(1);
  });
});

describe('stageTempo', () => {
  it.each([
    [undefined, 90],
    [null, 90],
    [0, 90],
    [-60, 90],
    [Number.NaN, 90],
    [Number.POSITIVE_INFINITY, 90],
    [72, 72],
    [128.5, 128.5],
  ])('%s gives %f', (tempo, expected) => {
    expect(stageTempo(tempo)).toBe(expected);
  });
});

describe('lineWords', () => {
  it.each([
    ['  Amazing \t grace  ', ['Amazing', 'grace']],
    ['', []],
    ['\u00a0', []],
    ['one', ['one']],
  ])('%j has the words %j', (line, words) => {
    expect(lineWords(line)).toEqual(words);
  });
});
