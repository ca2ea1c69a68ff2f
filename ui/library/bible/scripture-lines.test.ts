import { describe, expect, it } from 'vitest';
import {
  breakWeight,
  evenScriptureParts,
  fitScriptureLines,
  fitScriptureVerse,
} from './scripture-lines';
import {
  scriptureCanvasFont,
  scriptureLineWidth,
  scriptureMeasurer,
  type ScriptureMeasureSpec,
} from './scripture-measure';

// One pixel per character keeps the expected breaks readable.
const byLength = (text: string) => text.length;

describe('breakWeight', () => {
  it.each([
    ['wept.', 4],
    ['Amen!', 4],
    ['why?', 4],
    ['said."', 4],
    ["Lord.'", 4],
    ['rest;', 3],
    ['rest;"', 3],
    ['Word,', 2],
    ['Word,"', 1],
    ['word', 1],
    ['word:', 1],
  ])('%s weighs %i', (word, weight) => {
    expect(breakWeight(`${word} `)).toBe(weight);
  });
});

describe('fitScriptureLines', () => {
  // text, width, prefix, lines
  const cases: [string, string, number, string, string[]][] = [
    [
      'ends a line at a sentence end',
      'Jesus wept. Then he said',
      100,
      '',
      ['Jesus wept.', 'Then he said'],
    ],
    ['ends a line at a semicolon', 'Rest here; and go on', 100, '', ['Rest here;', 'and go on']],
    [
      'moves the words after the last comma of a full line to the next',
      'In the beginning was the Word, and the Word was God',
      100,
      '',
      ['In the beginning was the Word,', 'and the Word was God'],
    ],
    [
      'fills lines to the width and backs off to a comma',
      'one two three, four five six seven eight',
      22,
      '',
      ['one two three,', 'four five six seven', 'eight'],
    ],
    ['keeps a full line whole without a comma', 'aaa bbb ccc ddd', 8, '', ['aaa bbb', 'ccc ddd']],
    ['ignores a comma on the last word', 'aaa bbb, ccc', 8, '', ['aaa bbb,', 'ccc']],
    [
      'gives an over-long word a line of its own',
      'a Mahershalalhashbaz b',
      8,
      '',
      ['a', 'Mahershalalhashbaz', 'b'],
    ],
    [
      'counts the prefix on the first line only',
      'aaaa bbbb cccc',
      10,
      '16 ',
      ['aaaa', 'bbbb cccc'],
    ],
    ['turns white space between words into one space', '  aaa \n\t bbb  ', 40, '', ['aaa bbb']],
    ['gives no lines for empty text', '   ', 40, '', []],
  ];
  it.each(cases)('%s', (_name, text, width, prefix, lines) => {
    expect(fitScriptureLines(text, byLength, width, prefix)).toEqual(lines);
  });
});

describe('evenScriptureParts', () => {
  const letters = (count: number) => Array.from({ length: count }, (_, at) => String(at));
  it.each([
    [10, 4, [4, 3, 3]],
    [4, 4, [4]],
    [5, 4, [3, 2]],
    [9, 4, [3, 3, 3]],
    [5, 2, [2, 2, 1]],
    [0, 4, []],
  ])('%i lines at %i per part give parts of %j', (count, most, sizes) => {
    const parts = evenScriptureParts(letters(count), most);
    expect(parts.map((part) => part.length)).toEqual(sizes);
    expect(parts.flat()).toEqual(letters(count));
  });
});

describe('fitScriptureVerse', () => {
  // At xxl without a canvas a character is 120 × 0.52 = 62.4 px, so a 1728 px line holds
  // 27 characters.
  const word = 'abcdefghijklmnopqrstuvwxy ';
  const tenLines = word.repeat(10);

  it('cuts a long verse into even numbered parts', () => {
    const parts = fitScriptureVerse(tenLines, 4);
    expect(parts.map((part) => [part.lines.length, part.partIndex, part.partTotal])).toEqual([
      [4, 1, 3],
      [3, 2, 3],
      [3, 3, 3],
    ]);
  });

  it('keeps one part, without numbers, when it fits or when splitting is off', () => {
    expect(fitScriptureVerse(word.repeat(4), 4)).toEqual([{ lines: Array(4).fill(word.trim()) }]);
    expect(fitScriptureVerse(tenLines, 4, { allowPartSplit: false })).toEqual([
      { lines: Array(10).fill(word.trim()) },
    ]);
  });

  it('fits to the width of the measure sizing', () => {
    // 27 characters at xxl, 46 at s (72 px, 37.44 px a character).
    const short = 'abcdefghijklmnopqrs ';
    expect(fitScriptureVerse(short.repeat(4), 4)).toEqual([{ lines: Array(4).fill(short.trim()) }]);
    const small = fitScriptureVerse(short.repeat(4), 4, { measureSpec: { scriptureSize: 's' } });
    expect(small).toEqual([{ lines: Array(2).fill(`${short}${short}`.trim()) }]);
  });
});

describe('scriptureMeasurer', () => {
  it('estimates by characters of the case-applied text without a canvas', () => {
    const sizing: ScriptureMeasureSpec = { scriptureSize: 'xxl', stageWidthPx: 960 };
    expect(scriptureMeasurer(sizing)('abcd')).toBeCloseTo(4 * 60 * 0.52);
    expect(scriptureMeasurer({ ...sizing, textCase: 'uppercase' })('straße')).toBeCloseTo(
      7 * 60 * 0.52,
    );
    expect(scriptureLineWidth(sizing)).toBe(864);
  });

  it.each([
    [{ scriptureSize: 'xxl' }, '400 120px Outfit, sans-serif'],
    [{ scriptureSize: 's', fontFamily: 'syne', fontWeight: 'bold' }, '700 72px Syne, sans-serif'],
    [
      { scriptureSize: 'm', stageWidthPx: 1280, fontWeight: 'semibold' },
      `600 ${(88 * 1280) / 1920}px Outfit, sans-serif`,
    ],
  ] as [ScriptureMeasureSpec, string][])('the canvas font of %j is %s', (sizing, font) => {
    expect(scriptureCanvasFont(sizing)).toBe(font);
  });
});
