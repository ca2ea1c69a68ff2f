import { describe, expect, it } from 'vitest';
import type { BibleBookFile } from './book-file';
import { WHOLE_CHAPTER } from './scripture-reference';
import { readShippedBook } from './testing/shipped-bible';
import { selectBibleVerses } from './verse-selection';

function verseNumbers(file: BibleBookFile, chapter: number, start: number, end: number) {
  return selectBibleVerses(file, chapter, start, end).map((entry) => entry.verse);
}

function range(from: number, to: number): number[] {
  return Array.from({ length: to - from + 1 }, (_, index) => from + index);
}

describe('selectBibleVerses on shipped text', () => {
  const kjvJohn = readShippedBook('kjv', 'jhn');
  // The BSB leaves out verses it puts in footnotes: Mark 9:44 and 9:46, Luke 17:36.
  const bsbMark = readShippedBook('bsb', 'mrk');
  const bsbLuke = readShippedBook('bsb', 'luk');

  it('takes one verse with its chapter, number and text', () => {
    const [verse, ...rest] = selectBibleVerses(kjvJohn, 3, 16, 16);
    expect(rest).toEqual([]);
    expect(verse).toMatchObject({ chapter: 3, verse: 16 });
    expect(verse?.text).toMatch(/^For God so loved the world/);
  });

  it.each([
    ['a range', kjvJohn, 3, 16, 18, range(16, 18)],
    ['a whole chapter', kjvJohn, 3, 1, WHOLE_CHAPTER, range(1, 36)],
    ['a range past the last verse', kjvJohn, 21, 24, 99, [24, 25]],
    ['a reversed range', kjvJohn, 3, 18, 16, []],
    ['a range past the end of the chapter', kjvJohn, 3, 40, 45, []],
    ['a chapter the file lacks', kjvJohn, 22, 1, WHOLE_CHAPTER, []],
    ['a range across a gap', bsbMark, 9, 43, 47, [43, 45, 47]],
    ['a range that is only a gap', bsbMark, 9, 44, 44, []],
    ['a range ending in a gap', bsbLuke, 17, 34, 36, [34, 35]],
  ])('%s', (_, file, chapter, start, end, expected) => {
    expect(verseNumbers(file, chapter, start, end)).toEqual(expected);
  });

  it('ends a whole chapter at its highest verse number, not at its count', () => {
    // Mark 9 holds 48 verses numbered up to 50.
    const verses = verseNumbers(bsbMark, 9, 1, WHOLE_CHAPTER);
    expect(verses.length).toBe(48);
    expect(verses.at(-1)).toBe(50);
    expect(verseNumbers(bsbLuke, 17, 30, WHOLE_CHAPTER)).toEqual([30, 31, 32, 33, 34, 35, 37]);
  });

  it('starts a whole chapter at the asked verse', () => {
    expect(verseNumbers(kjvJohn, 3, 34, WHOLE_CHAPTER)).toEqual([34, 35, 36]);
  });
});

describe('selectBibleVerses on files that begin above verse 1', () => {
  const file: BibleBookFile = [
    [1, 1, 'a'],
    [1, 2, 'b'],
    [2, 3, 'c'],
    [2, 5, 'd'],
    [3, 1, 'e'],
  ];

  it.each([
    [2, 1, WHOLE_CHAPTER, [3, 5]],
    [2, 1, 4, [3]],
    [2, 1, 2, []],
    [1, 2, WHOLE_CHAPTER, [2]],
    [3, 1, WHOLE_CHAPTER, [1]],
  ])('chapter %i, %i to %i gives %j', (chapter, start, end, expected) => {
    expect(verseNumbers(file, chapter, start, end)).toEqual(expected);
  });
});
