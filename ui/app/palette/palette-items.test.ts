import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { BibleSearchHit } from '../../library/bible/search';
import { resetWarmLibraryCacheForTests, setCachedSongs } from '../cache/warm-library-cache';
import { song } from './testing/song-fixture';
import {
  bibleItems,
  matchingCommands,
  paletteBibleTranslation,
  paletteList,
  PALETTE_COMMANDS,
} from './palette-items';

const ids = (items: { id: string }[]) => items.map((item) => item.id);

beforeEach(() => resetWarmLibraryCacheForTests());
afterEach(() => resetWarmLibraryCacheForTests());

describe('palette commands', () => {
  it('lists all seven commands in their fixed order for a blank query', () => {
    expect(ids(matchingCommands('   '))).toEqual([
      'nav-programs',
      'nav-songs',
      'nav-media',
      'nav-themes',
      'nav-settings',
      'open-output',
      'open-confidence',
    ]);
    expect(PALETTE_COMMANDS.map((command) => command.label)).toEqual([
      'Go to Programs',
      'Go to Songs',
      'Go to Media',
      'Go to Themes',
      'Go to Settings',
      'Open audience output',
      'Open confidence monitor',
    ]);
  });

  it.each<[string, string[]]>([
    ['set', ['nav-settings']],
    ['  SET  ', ['nav-settings']],
    ['go to', ['nav-programs', 'nav-songs', 'nav-media', 'nav-themes', 'nav-settings']],
    ['open', ['open-output', 'open-confidence']],
    ['monitor', ['open-confidence']],
    ['m', ['nav-programs', 'nav-media', 'nav-themes', 'open-confidence']],
    ['psalm', []],
  ])('the query %j keeps %j', (query, expected) => {
    expect(ids(matchingCommands(query))).toEqual(expected);
  });
});

describe('palette list', () => {
  it('follows the commands with the cached songs that match, each with its hint', () => {
    setCachedSongs([
      song('s1', 'Sunset Hymn', { artist: 'Choir', slideCount: 4 }),
      song('s2', 'Morning', { artist: 'Setlist Band' }),
      song('s3', 'Evening', { lyrics: 'the sun will SET tonight', slideCount: 5 }),
      song('s4', 'Unrelated', { artist: '', slideCount: 2 }),
    ]);
    const list = paletteList('set', []);
    expect(list.map(({ id, label, hint }) => ({ id, label, hint }))).toEqual([
      { id: 'nav-settings', label: 'Go to Settings', hint: undefined },
      { id: 'song-s1', label: 'Sunset Hymn', hint: 'Choir' },
      { id: 'song-s2', label: 'Morning', hint: 'Setlist Band' },
      { id: 'song-s3', label: 'Evening', hint: '5 slides' },
    ]);
    expect(list[1]!.action).toEqual({ kind: 'navigate', to: '/app/songs' });
    // A blank artist counts as none.
    expect(paletteList('unrelated', [])[0]!.hint).toBe('2 slides');
  });

  it('offers no songs for a blank query and at most eight, in library order', () => {
    setCachedSongs(Array.from({ length: 11 }, (_, n) => song(`s${n}`, `Grace ${n}`)));
    expect(ids(paletteList('', []))).toHaveLength(7);
    expect(ids(paletteList('grace', []))).toEqual(
      [0, 1, 2, 3, 4, 5, 6, 7].map((n) => `song-s${n}`),
    );
  });

  it('puts the Bible rows last', () => {
    setCachedSongs([song('s1', 'Love Divine')]);
    const verse = bibleItems([hit('john', 3, 16, 'For God so loved the world')]);
    expect(ids(paletteList('lov', verse))).toEqual(['song-s1', 'bible-john-3-16']);
  });
});

function hit(book: string, chapter: number, verse: number, text: string): BibleSearchHit {
  return {
    translation: 'asnd',
    book,
    chapter,
    verse,
    text,
    reference: `${book} ${chapter}:${verse}`,
  };
}

describe('Bible rows', () => {
  it('names each verse by its reference, hints its first 80 characters and keeps six', () => {
    const long = 'a'.repeat(79) + 'bc';
    const rows = bibleItems(Array.from({ length: 9 }, (_, n) => hit('psalms', 23, n + 1, long)));
    expect(rows).toHaveLength(6);
    expect(rows[0]).toEqual({
      id: 'bible-psalms-23-1',
      label: 'psalms 23:1',
      hint: 'a'.repeat(79) + 'b',
      action: { kind: 'navigate', to: '/app' },
    });
  });
});

describe('the translation searched', () => {
  it.each<[string[], string]>([
    [['bsb', 'asnd', 'kjv'], 'asnd'],
    [['bsb', 'kjv'], 'bsb'],
    [[], 'asnd'],
  ])('among the shipped %j is %s', (shipped, expected) => {
    expect(paletteBibleTranslation(shipped)).toBe(expected);
  });
});
