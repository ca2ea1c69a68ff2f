import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readBlockLines } from '../lyrics/lyrics-text';
import { findBibleBook, type BibleBook } from './books';
import { WHOLE_CHAPTER } from './scripture-reference';
import {
  buildScriptureLyrics,
  loadScripturePassage,
  type ScriptureBuildOptions,
  type ScripturePassageContext,
} from './scripture-lyrics';
import type { BibleVerse } from './verse-selection';
import { readShippedBook } from './testing/shipped-bible';
import { serveShippedBible } from './testing/shipped-fetch';

const john = findBibleBook('jhn') as BibleBook;
const context: ScripturePassageContext = {
  book: john,
  chapter: 3,
  verseStart: 16,
  verseEnd: WHOLE_CHAPTER,
  translationAbbr: 'bsb',
};

function verses(...texts: string[]): BibleVerse[] {
  return texts.map((text, at) => ({ chapter: 3, verse: 16 + at, text }));
}

// At xxl without a canvas a line holds 27 characters; "16 " and one such word fill it.
const LINE_WORD = 'abcdefghijklmnopqrstuvw';
const fourLines = Array(4).fill(LINE_WORD).join(' ');
const tenLines = Array(10).fill(LINE_WORD).join(' ');
const short = (n: number) => `Short verse ${n}.`;

function headers(lyrics: string): string[] {
  return readBlockLines(lyrics).map((block) => block[0] ?? '');
}

describe('buildScriptureLyrics: slides per split mode', () => {
  const five = verses(short(1), short(2), short(3), short(4), short(5));
  const cases: [string, ScriptureBuildOptions, string[]][] = [
    ['auto groups two verses', {}, ['16-17', '18-19', '20']],
    ['auto with three per slide', { versesPerSlide: 3 }, ['16-18', '19-20']],
    ['one per slide when asked', { versesPerSlide: 1 }, ['16', '17', '18', '19', '20']],
    [
      'one_verse ignores the asked number',
      { verseSplitMode: 'one_verse', versesPerSlide: 3 },
      ['16', '17', '18', '19', '20'],
    ],
    ['short groups like auto', { verseSplitMode: 'short' }, ['16-17', '18-19', '20']],
    ['a number below one counts as one', { versesPerSlide: 0 }, ['16', '17', '18', '19', '20']],
  ];
  it.each(cases)('%s', (_name, options, ranges) => {
    const built = buildScriptureLyrics(five, context, options);
    expect(headers(built.lyrics)).toEqual(ranges.map((range) => `John 3:${range} · BSB`));
    expect(built.slideCount).toBe(ranges.length);
  });

  it('closes a group before 420 characters would be exceeded', () => {
    // About 150 characters each: two fit in 420, a third does not.
    const long = 'word '.repeat(30).trim();
    const built = buildScriptureLyrics(verses(long, long, long, long), context, {
      versesPerSlide: 3,
      scriptureSize: 's',
    });
    expect(headers(built.lyrics)).toEqual(['John 3:16-17 · BSB', 'John 3:18-19 · BSB']);
    const roomy = buildScriptureLyrics(verses(long, long, long), context, {
      versesPerSlide: 3,
      maxCharsPerSlide: 2000,
      scriptureSize: 's',
    });
    expect(headers(roomy.lyrics)).toEqual(['John 3:16-18 · BSB']);
  });
});

describe('buildScriptureLyrics: slide text', () => {
  it('numbers each verse on its first line and writes the header first', () => {
    const built = buildScriptureLyrics(verses('For God so loved the world.', ''), context);
    expect(built.lyrics).toBe('John 3:16-17 · BSB\n16 For God so loved the\nworld.\n17');
  });

  it('cuts a long verse into parts with markers, each starting with the verse number', () => {
    const built = buildScriptureLyrics(verses(short(1), tenLines, short(3)), context);
    const blocks = readBlockLines(built.lyrics);
    expect(blocks.map((block) => block.slice(0, 2))).toEqual([
      ['John 3:16 · BSB', '16 Short verse 1.'],
      ['John 3:17 · BSB', '::part:1/3::'],
      ['John 3:17 · BSB', '::part:2/3::'],
      ['John 3:17 · BSB', '::part:3/3::'],
      ['John 3:18 · BSB', '18 Short verse 3.'],
    ]);
    expect(blocks.slice(1, 4).map((block) => block.length - 2)).toEqual([4, 3, 3]);
    expect(blocks.slice(1, 4).every((block) => block[2] === `17 ${LINE_WORD}`)).toBe(true);
  });

  it('cuts parts of two lines in mode short', () => {
    const built = buildScriptureLyrics(verses(fourLines), context, { verseSplitMode: 'short' });
    expect(headers(built.lyrics)).toHaveLength(2);
    expect(built.lyrics).toContain('::part:2/2::');
    expect(buildScriptureLyrics(verses(fourLines), context).lyrics).not.toContain('::part:');
  });

  it('counts slides as the lyric splitter shows them: a nine-line block is two', () => {
    const built = buildScriptureLyrics(verses(fourLines, fourLines), context);
    expect(readBlockLines(built.lyrics).map((block) => block.length)).toEqual([9]);
    expect(built.slideCount).toBe(2);
  });

  it('titles the passage with its last verse and the short label', () => {
    const two = verses(short(1), short(2));
    expect(buildScriptureLyrics(two, context).title).toBe('John 3:16-17 (BSB)');
    expect(buildScriptureLyrics(two, { ...context, verseEnd: 16 }).title).toBe('John 3:16 (BSB)');
    const unknown = buildScriptureLyrics(two, { ...context, translationAbbr: 'xyz' });
    expect(unknown.title).toBe('John 3:16-17 (XYZ)');
    expect(headers(unknown.lyrics)).toEqual(['John 3:16-17 · XYZ']);
  });
});

describe('loadScripturePassage', () => {
  beforeEach(() => {
    // asnd does not ship with this build: a Proverbs 3 without verses 19 and 20 stands in.
    const proverbs = readShippedBook('bsb', 'pro').filter(
      ([c, v]) => c === 3 && v !== 19 && v !== 20,
    );
    serveShippedBible({ 'asnd/pro': proverbs });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it('builds a passage from the shipped text', async () => {
    const passage = await loadScripturePassage('bsb', 'jn 3:16');
    expect(passage).toEqual({
      translation: 'bsb',
      reference: 'John 3:16',
      title: 'John 3:16 (BSB)',
      lyrics: [
        'John 3:16 · BSB',
        '::part:1/2::',
        '16 For God so loved the',
        'world that He gave His one',
        'and only Son,',
        '',
        'John 3:16 · BSB',
        '::part:2/2::',
        '16 that everyone who believes',
        'in Him shall not perish but',
        'have eternal life.',
      ].join('\n'),
      slideCount: 2,
    });
  });

  it('resolves a whole chapter to its highest verse, gaps and all', async () => {
    expect(await loadScripturePassage('bsb', 'Proverbs 3')).toMatchObject({
      reference: 'Proverbs 3:1-35',
      title: 'Proverbs 3:1-35 (BSB)',
    });
    const asnd = await loadScripturePassage('asnd', 'Proverbs 3');
    expect(asnd).toMatchObject({ title: 'Proverbs 3:1-35 (ASND)' });
    expect(asnd).not.toHaveProperty('lyrics', expect.stringContaining('\n19 '));
  });

  it('loses no word of the text it fits', async () => {
    const passage = await loadScripturePassage('kjv', 'Esther 8', { scriptureSize: 'm' });
    if ('error' in passage) throw new Error(passage.error);
    const shown = readBlockLines(passage.lyrics)
      .flatMap((block) => block.slice(1))
      .filter((line) => !line.startsWith('::part:'))
      .join(' ')
      .replace(/(^| )\d+ /g, '$1');
    const text = readShippedBook('kjv', 'est')
      .filter(([c]) => c === 8)
      .map(([, , verse]) => verse)
      .join(' ');
    expect(shown.split(/\s+/)).toEqual(text.split(/\s+/));
  });

  it.each([
    ['bsb', 'John three', 'Could not read that reference. Try John 3:16 or Ps 23.'],
    ['bsb', 'Juan 3:16', 'Could not read that reference. Try John 3:16 or Ps 23.'],
    ['klingon', 'John 3:16', 'Translation not available'],
    ['bsb', 'John 3:40', 'No verses found for that reference'],
    ['bsb', 'John 3:18-16', 'No verses found for that reference'],
    ['niv', 'John 3:16', 'Unable to load Bible text'],
  ])('%s %s answers %s', async (translation, reference, error) => {
    expect(await loadScripturePassage(translation, reference)).toEqual({ error });
  });
});
