import { describe, expect, it } from 'vitest';
import { BOOK_ALIASES } from './book-aliases';
import { findBookByName } from './book-lookup';
import { BIBLE_BOOKS, findBibleBook, type BibleBook } from './books';
import { localizedBookAliases } from './localized-aliases';
import {
  ILOCANO_BOOK_NAMES,
  isFilipinoTranslation,
  localizedBookName,
  TAGALOG_BOOK_NAMES,
} from './localized-names';

function book(slug: string): BibleBook {
  const found = findBibleBook(slug);
  if (found === null) throw new Error(`no book ${slug}`);
  return found;
}

describe('the books table', () => {
  it('holds 39 + 27 books with unique three-character slugs and 1,189 chapters', () => {
    expect(BIBLE_BOOKS.filter((entry) => entry.testament === 'ot').length).toBe(39);
    expect(BIBLE_BOOKS.filter((entry) => entry.testament === 'nt').length).toBe(27);
    expect(BIBLE_BOOKS.slice(0, 39).every((entry) => entry.testament === 'ot')).toBe(true);
    const slugs = BIBLE_BOOKS.map((entry) => entry.slug);
    expect(new Set(slugs).size).toBe(66);
    for (const slug of slugs) expect(slug).toMatch(/^[0-9a-z]{3}$/);
    expect(BIBLE_BOOKS.reduce((sum, entry) => sum + entry.chapters, 0)).toBe(1189);
  });

  it('finds books by slug only', () => {
    expect(findBibleBook('jud')).toMatchObject({ name: 'Judges', chapters: 21 });
    expect(findBibleBook('jde')).toMatchObject({ name: 'Jude', chapters: 1, testament: 'nt' });
    expect(findBibleBook('Gen')).toBeNull();
    expect(findBibleBook('genesis')).toBeNull();
  });

  it('has a Tagalog and an Ilocano name for every book and nothing else', () => {
    const slugs = BIBLE_BOOKS.map((entry) => entry.slug).sort();
    expect(Object.keys(TAGALOG_BOOK_NAMES).sort()).toEqual(slugs);
    expect(Object.keys(ILOCANO_BOOK_NAMES).sort()).toEqual(slugs);
  });

  it('has 158 English aliases, each already folded and naming a real book', () => {
    expect(Object.keys(BOOK_ALIASES).length).toBe(158);
    for (const [key, slug] of Object.entries(BOOK_ALIASES)) {
      expect(key).toMatch(/^[0-9a-z]+$/);
      expect(findBibleBook(slug)).not.toBeNull();
    }
  });
});

describe('localized book names', () => {
  it.each([
    ['psa', 'tglulb', 'Mga Awit'],
    ['psa', 'adb', 'Mga Awit'],
    ['psa', 'mbb', 'Mga Awit'],
    ['psa', 'ripv', 'Dagiti Salmo'],
    ['jud', 'iloulb', 'Oc-ocom'],
    ['rev', 'asnd', 'Pahayag'],
    ['rev', 'iloulb', 'Revelasion'],
    ['psa', 'kjv', 'Psalms'],
    ['psa', 'niv', 'Psalms'],
    ['psa', undefined, 'Psalms'],
    ['psa', null, 'Psalms'],
    ['psa', 'TGLULB', 'Psalms'],
  ])('%s with %j is %j', (slug, translation, name) => {
    expect(localizedBookName(book(slug), translation)).toBe(name);
  });

  it('falls back to the English name for a book the table lacks', () => {
    const apocryphal: BibleBook = { slug: 'tob', name: 'Tobit', chapters: 14, testament: 'ot' };
    expect(localizedBookName(apocryphal, 'adb')).toBe('Tobit');
  });

  it('knows the five Tagalog and two Ilocano translations', () => {
    const filipino = ['asnd', 'mbb', 'adb', 'abab', 'tglulb', 'ripv', 'iloulb'];
    for (const id of filipino) expect(isFilipinoTranslation(id)).toBe(true);
    for (const id of ['niv', 'bsb', 'kjv', 'drc', '', 'Adb']) {
      expect(isFilipinoTranslation(id)).toBe(false);
    }
    expect(isFilipinoTranslation(null)).toBe(false);
  });
});

describe('localizedBookAliases', () => {
  const tagalog = localizedBookAliases('tglulb');
  const ilocano = localizedBookAliases('ripv');

  it.each([
    [tagalog, 'henesis', 'gen'],
    [tagalog, 'mgabilang', 'num'],
    [tagalog, 'bilang', 'num'],
    [tagalog, '1mgahari', '1ki'],
    [tagalog, 'hari', '2ki'],
    [tagalog, 'samuel', '2sa'],
    [tagalog, 'cronica', '2ch'],
    [tagalog, 'mangangaral', 'ecc'],
    [tagalog, 'awitngmgaawit', 'sng'],
    [tagalog, 'juan', 'jhn'],
    [tagalog, '3juan', '3jn'],
    [tagalog, 'mgaawit', 'psa'],
    [tagalog, 'awit', 'sng'],
    [tagalog, 'salmo', 'psa'],
    [tagalog, 'dagitisalmo', 'psa'],
    [ilocano, 'ococom', 'jud'],
    [ilocano, 'arari', '2ki'],
    [ilocano, 'salmo', 'psa'],
    [ilocano, 'dagitisalmo', 'psa'],
    [ilocano, 'solomon', 'sng'],
    [ilocano, 'awit', 'sng'],
  ])('maps %# %j to %s', (aliases, key, slug) => {
    expect(aliases.get(key)).toBe(slug);
  });

  it('keeps no key shorter than two characters and no raw spaces or punctuation', () => {
    for (const key of [...tagalog.keys(), ...ilocano.keys()]) {
      expect(key).toMatch(/^[0-9a-z]{2,}$/);
    }
    // "1 Mga Hari" gives "1mgahari" and "hari", never the single digit "1" or "mga".
    expect(tagalog.has('mga')).toBe(false);
  });

  it('is the same map for every translation of a language, and empty for English', () => {
    expect(localizedBookAliases('asnd')).toBe(tagalog);
    expect(localizedBookAliases('iloulb')).toBe(ilocano);
    expect(localizedBookAliases('kjv').size).toBe(0);
    expect(localizedBookAliases(undefined).size).toBe(0);
  });
});

describe('findBookByName', () => {
  it.each([
    ['John', undefined, 'jhn'],
    ['  JN  ', undefined, 'jhn'],
    ['1 Cor.', undefined, '1co'],
    ['I Cor', undefined, null],
    ['Song of Solomon', undefined, 'sng'],
    ['songofsolomon', undefined, 'sng'],
    ['1 Thessalonians', undefined, '1th'],
    ['ezk', undefined, 'ezk'],
    ['Psalms', 'adb', 'psa'],
    ['Mga Awit', 'adb', 'psa'],
    ['mga  awit', 'tglulb', 'psa'],
    ['Awit', 'tglulb', 'sng'],
    ['Juan', 'tglulb', 'jhn'],
    ['1 Juan', 'tglulb', '1jn'],
    ['Kanta ni Solomon', 'iloulb', 'sng'],
    ['Oc-ocom', 'ripv', 'jud'],
    ['Juan', undefined, null],
    ['Juan', 'kjv', null],
    ['Mga Hukom', 'ripv', null],
    ['Mga Awit', 'ripv', 'psa'],
    ['', undefined, null],
    ['constructor', undefined, null],
    ['toString', 'tglulb', null],
    ['__proto__', 'adb', null],
  ])('%j with %j finds %j', (name, translation, slug) => {
    expect(findBookByName(name, translation)?.slug ?? null).toBe(slug);
  });
});
