import { describe, expect, it } from 'vitest';
import { LYRICS_MAX_CHARS } from './lyrics-text';
import {
  autoSliceLyrics,
  mergeLyricSections,
  parseLinesPerSlide,
  replaceLyricSlideLines,
} from './slicing';
import { splitLyricSlides } from './slide-split';

const lines = (count: number, prefix = 'line') =>
  Array.from({ length: count }, (_, i) => `${prefix} ${i + 1}`);

const SONG = [
  'Opening one',
  '',
  'Opening two',
  '',
  'Verse 1:',
  ...lines(8, 'grace'),
  '',
  '[Chorus]',
  '',
  ...lines(3, 'sing'),
  '',
  'V2',
  ...lines(5, 'hope'),
].join('\r\n');

describe('parseLinesPerSlide', () => {
  it.each([
    [1, 1],
    [12, 12],
    ['3', 3],
    [' 4 ', 4],
    [2.0, 2],
  ])('accepts %j', (value, expected) => {
    expect(parseLinesPerSlide(value)).toBe(expected);
  });

  it.each([0, 13, 2.5, -1, 'abc', '', '2.5', null, undefined, Number.NaN, Infinity, [3], true])(
    'refuses %j',
    (value) => {
      expect(() => parseLinesPerSlide(value)).toThrow('Lines per slide must be 1 to 12');
    },
  );
});

describe('autoSliceLyrics', () => {
  it('puts the header line before the first group of a header block', () => {
    const text = ['[Verse 1]', ...lines(5)].join('\n');
    expect(autoSliceLyrics(text, 2)).toBe('[Verse 1]\nline 1\nline 2\n\nline 3\nline 4\n\nline 5');
  });

  it('slices one line per slide when no count is given and keeps header-only blocks', () => {
    expect(autoSliceLyrics('Chorus:\n\nA\nB')).toBe('Chorus:\n\nA\n\nB');
  });

  it.each([1, 2, 3, 6, 12])('gives slides of at most %i lines and the same line sequence', (n) => {
    const sliced = autoSliceLyrics(SONG, n);
    const before = splitLyricSlides(SONG);
    const after = splitLyricSlides(sliced);
    expect(after.every((slide) => slide.lines.length <= n)).toBe(true);
    expect(after.flatMap((s) => s.lines)).toEqual(before.flatMap((s) => s.lines));
    expect(new Set(after.map((s) => s.label))).toEqual(new Set(before.map((s) => s.label)));
  });

  it('answers the normalised input when the result would pass the limit', () => {
    // 6,000 lines of "ab" in one block are 17,999 units; one line per slide adds a LF per
    // line and passes the limit, twelve per slide stays under it.
    const text = `\r\n${Array.from({ length: 6_000 }, () => 'ab').join('\r\n')}  `;
    const normalised = text.replace(/\r\n/g, '\n').trim();
    expect(normalised.length).toBeLessThanOrEqual(LYRICS_MAX_CHARS);
    expect(autoSliceLyrics(text, 1)).toBe(normalised);
    expect(autoSliceLyrics(text, 12).length).toBeLessThanOrEqual(LYRICS_MAX_CHARS);
  });

  it('refuses a bad count before reading the text', () => {
    expect(() => autoSliceLyrics('A', 0)).toThrow('Lines per slide must be 1 to 12');
  });
});

describe('mergeLyricSections', () => {
  it('gives one block per header section after slicing, with the lines before the first header together', () => {
    const merged = mergeLyricSections(autoSliceLyrics(SONG, 1));
    expect(merged).toBe(
      [
        'Opening one\nOpening two',
        ['Verse 1:', ...lines(8, 'grace')].join('\n'),
        ['[Chorus]', ...lines(3, 'sing')].join('\n'),
        ['V2', ...lines(5, 'hope')].join('\n'),
      ].join('\n\n'),
    );
  });

  it('merges a song without headers into one block', () => {
    expect(mergeLyricSections('A\n\nB\n\nC')).toBe('A\nB\nC');
  });

  it('answers the normalised input when the merge of an over-long text still passes the limit', () => {
    // 2,500 blocks of eight letters: 24,998 units; merged into one block 22,499.
    const text = Array.from({ length: 2_500 }, () => 'abcdefgh').join('\r\n\r\n');
    expect(mergeLyricSections(text)).toBe(text.replace(/\r\n/g, '\n'));
    const shorter = Array.from({ length: 2_000 }, () => 'abcdefgh').join('\n\n');
    expect(mergeLyricSections(shorter)).toBe(
      Array.from({ length: 2_000 }, () => 'abcdefgh').join('\n'),
    );
  });
});

describe('replaceLyricSlideLines', () => {
  it('replaces slide 0 of a 12-line block; the block then splits into 6 and 3', () => {
    const text = ['[Verse]', ...lines(12)].join('\n');
    const result = replaceLyricSlideLines(text, 0, ['  new a ', '', 'new b', 'new c']);
    expect(result).toBe(['[Verse]', 'new a', 'new b', 'new c', ...lines(12).slice(6)].join('\n'));
    expect(splitLyricSlides(result).map((s) => s.lines.length)).toEqual([6, 3]);
  });

  it('counts slides over all blocks, skipping header-only blocks, and tidies the rest', () => {
    const text = 'A  \n \nB\n\n\n[Chorus]\n\nC\nD\n\nE';
    expect(replaceLyricSlideLines(text, 2, ['X'])).toBe('A\nB\n\n[Chorus]\n\nC\nD\n\nX');
  });

  it.each([
    ['the first slide', 0],
    ['a middle slide', 1],
    ['the last slide', 3],
  ])('replacing %s and splitting again yields the new lines there', (_, index) => {
    const result = replaceLyricSlideLines(SONG, index, ['fresh one', 'fresh two']);
    expect(splitLyricSlides(result)[index]?.lines.slice(0, 2)).toEqual(['fresh one', 'fresh two']);
  });

  it.each([
    [-1, ['x'], 'Slide not found'],
    [1.5, ['x'], 'Slide not found'],
    [Number.NaN, ['x'], 'Slide not found'],
    [2, ['x'], 'Slide not found'],
    [0, [], 'Slide needs at least one line'],
    [0, ['  ', ''], 'Slide needs at least one line'],
    [5, [], 'Slide needs at least one line'],
  ])('slide %j with %j fails with %j', (index, newLines, message) => {
    expect(() => replaceLyricSlideLines('A\n\nB', index, newLines)).toThrow(message);
  });

  it('refuses an empty text as having no slides', () => {
    expect(() => replaceLyricSlideLines('', 0, ['x'])).toThrow('Slide not found');
  });

  it('refuses a result past the limit', () => {
    expect(() => replaceLyricSlideLines('A', 0, ['b'.repeat(LYRICS_MAX_CHARS + 1)])).toThrow(
      'Lyrics must be 1 to 20,000 characters',
    );
  });
});
