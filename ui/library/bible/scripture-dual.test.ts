import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readBlockLines } from '../lyrics/lyrics-text';
import { buildDualTranslation, matchPartCount } from './scripture-dual';
import { isScriptureError, loadScripturePassage } from './scripture-lyrics';
import { serveShippedBible } from './testing/shipped-fetch';

beforeEach(() => {
  serveShippedBible();
});
afterEach(() => {
  vi.unstubAllGlobals();
});

// What a slide shows, header aside: its part marker (if any) and each verse's number with
// the number of lines that verse takes.
function layout(block: readonly string[]) {
  const lines = block.filter((line) => !line.includes(' · '));
  const marker = lines.find((line) => line.startsWith('::part:')) ?? null;
  const verses: [number, number][] = [];
  for (const line of lines.filter((line) => !line.startsWith('::part:'))) {
    const number = /^(\d+) /.exec(line);
    const last = verses[verses.length - 1];
    if (number !== null) verses.push([Number(number[1]), 1]);
    else if (last !== undefined) last[1]++;
  }
  return { marker, verses };
}

describe('buildDualTranslation', () => {
  it.each([
    ['John 3:16-18', {}],
    ['John 3:16-18', { verseSplitMode: 'short' }],
    ['Psalms 23', { scriptureSize: 's' }],
  ] as const)(
    'lays %s out slide for slide like the first translation (%j)',
    async (reference, options) => {
      const first = await loadScripturePassage('bsb', reference, options);
      if (isScriptureError(first)) throw new Error(first.error);
      const dual = await buildDualTranslation(' KJV ', first.lyrics, reference, 'bsb', options);
      if (isScriptureError(dual)) throw new Error(dual.error);
      expect(dual.dualTranslation).toBe('kjv');

      const firstSlides = readBlockLines(first.lyrics).map(layout);
      const dualSlides = readBlockLines(dual.dualLyrics).map(layout);
      expect(dualSlides.map((slide) => slide.marker)).toEqual(
        firstSlides.map((slide) => slide.marker),
      );
      dualSlides.forEach((slide, at) => {
        const verses = firstSlides[at]?.verses ?? [];
        expect(slide.verses.map(([verse]) => verse)).toEqual(verses.map(([verse]) => verse));
        if (slide.marker === null) {
          slide.verses.forEach(([, lines], v) =>
            expect(lines).toBeLessThanOrEqual(verses[v]?.[1] ?? 0),
          );
        }
      });
      expect(dual.dualLyrics).not.toContain(' · ');
    },
  );

  it('keeps a slide, with the number alone, for each part of a verse the second lacks', async () => {
    // Acts 8:37 is missing from the shipped BSB but present in the KJV.
    const first = await loadScripturePassage('kjv', 'Acts 8:37-38', { scriptureSize: 's' });
    if (isScriptureError(first)) throw new Error(first.error);
    const dual = await buildDualTranslation('bsb', first.lyrics, 'Acts 8:37-38', 'kjv', {
      scriptureSize: 's',
    });
    if (isScriptureError(dual)) throw new Error(dual.error);
    const slides = readBlockLines(dual.dualLyrics);
    expect(slides.slice(0, 2)).toEqual([
      ['::part:1/2::', '37'],
      ['::part:2/2::', '37'],
    ]);
    expect(slides[2]?.[0]).toMatch(/^38 And he gave orders/);
    expect(slides).toHaveLength(first.lyrics.split('\n\n').length);
  });

  it.each([
    ['bsb', 'John 3:16', 'Choose a different translation'],
    [' BSB ', 'John 3:16', 'Choose a different translation'],
    ['  ', 'John 3:16', 'Choose a different translation'],
    ['klingon', 'John 3:16', 'Translation not available'],
    ['kjv', 'Hezekiah 1', 'Unable to build dual translation'],
    ['kjv', 'John 3:40', 'No verses found for that reference'],
    ['niv', 'John 3:16', 'Unable to load Bible text'],
  ])('second translation %j for %s answers %s', async (second, reference, error) => {
    expect(
      await buildDualTranslation(second, 'John 3:16 · BSB\n16 For God', reference, 'bsb'),
    ).toEqual({ error });
  });
});

describe('matchPartCount', () => {
  const cases: [string, string[][], number, string[][]][] = [
    [
      'merges the shortest neighbours, the first on ties',
      [['a'], ['b'], ['c']],
      2,
      [['a', 'b'], ['c']],
    ],
    [
      'merges the pair whose joined text is shortest',
      [['aaaa'], ['b'], ['c']],
      2,
      [['aaaa'], ['b', 'c']],
    ],
    ['merges down to one part', [['a'], ['b'], ['c']], 1, [['a', 'b', 'c']]],
    [
      'halves a part, the first half taking the odd line',
      [['1', '2', '3']],
      2,
      [['1', '2'], ['3']],
    ],
    [
      'halves the part with the most lines',
      [['1'], ['2', '3', '4']],
      3,
      [['1'], ['2', '3'], ['4']],
    ],
    ['stops when no part has two lines', [['1']], 3, [['1']]],
    ['leaves a matching count alone', [['1'], ['2']], 2, [['1'], ['2']]],
  ];
  it.each(cases)('%s', (_name, parts, total, expected) => {
    expect(matchPartCount(parts, total)).toEqual(expected);
  });
});
