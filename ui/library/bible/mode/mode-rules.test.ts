// @vitest-environment jsdom
// The rules behind Bible mode's lists and remembered choices, without the screen.

import { beforeEach, describe, expect, it } from 'vitest';
import { findBibleBook, type BibleBook } from '../books';
import { BOOK_SHORT_LABELS, bookShortLabel, browserBookGroups } from './book-tiles';
import {
  BIBLE_DUAL_TRANSLATION_KEY,
  BIBLE_HISTORY_KEY,
  BIBLE_MODE_SPLIT_KEY,
  BIBLE_RECENT_TRANSLATIONS_KEY,
  pushHistory,
  pushRecentTranslation,
  readDualTranslation,
  readHistory,
  readSplit,
  readStoredTranslation,
  toggleFavourite,
} from './mode-storage';
import {
  bookSuggestions,
  chapterSuggestions,
  isReferenceComplete,
  suggestionStage,
  verseSuggestions,
} from './reference-suggestions';
import { splitAfterKey } from './split-pane';
import { toggledChoice } from './translation-picker';
import { verseListClick } from './verse-range';

const john = findBibleBook('jhn') as BibleBook;

beforeEach(() => localStorage.clear());

describe('book tiles', () => {
  it('labels books by slug, Psalms as Ps, unknown slugs in upper case', () => {
    expect([BOOK_SHORT_LABELS.gen, BOOK_SHORT_LABELS['1sa'], BOOK_SHORT_LABELS.jhn]).toEqual([
      'Gen',
      '1Sa',
      'Jhn',
    ]);
    expect(bookShortLabel('psa')).toBe('Ps');
    expect(bookShortLabel('xyz')).toBe('XYZ');
  });

  it('groups by testament and category, adding the deuterocanon only for drc', () => {
    const categories = (id: string) =>
      browserBookGroups(id).map((t) => [t.label, t.groups.map((g) => g.info.category)]);
    expect(categories('bsb')).toEqual([
      ['Old Testament', ['law', 'history', 'poetry', 'prophets']],
      ['New Testament', ['gospels', 'acts', 'epistles', 'apocalypse']],
    ]);
    const drc = browserBookGroups('drc')[0]?.groups.at(-1);
    expect(drc?.info.label).toBe('Deuterocanon');
    expect(drc?.books.map((b) => `${b.slug} ${b.chapters}`)).toEqual([
      'tob 14',
      'jdt 16',
      'wis 19',
      'sir 51',
      'bar 6',
      '1ma 16',
      '2ma 15',
    ]);
    const gospels = browserBookGroups('bsb')[1]?.groups[0];
    expect(gospels?.books.map((b) => b.slug)).toEqual(['mat', 'mrk', 'luk', 'jhn']);
  });
});

describe('reference suggestions', () => {
  it('ranks books by how the text names them, recent books first when nothing is typed', () => {
    expect(bookSuggestions('jn', 'bsb', [])[0]?.label).toBe('John');
    expect(bookSuggestions('ps', 'bsb', [])[0]?.label).toBe('Psalms');
    expect(bookSuggestions('1cor', 'bsb', [])[0]?.label).toBe('1 Corinthians');
    expect(bookSuggestions('qqq', 'bsb', [])).toEqual([]);
    const empty = bookSuggestions('', 'bsb', ['rev']);
    expect(empty).toHaveLength(12);
    expect(empty.map((s) => s.bookSlug).slice(0, 2)).toEqual(['rev', 'gen']);
    // A recent book beats a closer match lower in the canon only by its recency penalty.
    expect(bookSuggestions('j', 'bsb', ['jde'])[0]?.bookSlug).toBe('jde');
  });

  it('names books in the translation language and writes the English name', () => {
    const [juan] = bookSuggestions('juan', 'adb', []);
    expect([juan?.label, juan?.detail, juan?.text]).toEqual(['Juan', 'Jhn', 'John ']);
  });

  it.each([
    ['jn 3 16', true],
    ['John 3:16', true],
    ['John 3:16\u201318', true],
    ['jn 3', false],
    ['ps 23', false],
    ['Hezekiah 3:16', false],
  ])('treats %j as complete: %s', (text, complete) => {
    expect(isReferenceComplete(text, 'bsb')).toBe(complete);
  });

  it.each([
    ['jo', 'books'],
    ['John', 'books'],
    ['John ', 'chapters'],
    ['jn 2', 'chapters'],
    ['John 3:', 'verses'],
    ['John 3:16', 'none'],
  ])('offers %j the %s', (text, kind) => {
    expect(suggestionStage(text, 'bsb').kind).toBe(kind);
  });

  it('lists chapters by their typed digits and verses with their cut text', () => {
    expect(chapterSuggestions(john, '2').map((s) => s.label)).toEqual([
      'Chapter 2',
      'Chapter 20',
      'Chapter 21',
    ]);
    expect(chapterSuggestions(john, '')[2]).toMatchObject({
      detail: '21 chapters',
      text: 'John 3:',
      keepOpen: true,
    });
    const file = Array.from(
      { length: 30 },
      (_, at) => [3, at + 1, `word  ${'x'.repeat(90)}`] as const,
    );
    const verses = verseSuggestions(john, 3, '', file, 'adb');
    expect(verses).toHaveLength(24);
    expect(verses[15]).toMatchObject({ label: 'Verse 16', text: 'Juan 3:16', keepOpen: false });
    expect(verses[0]?.detail).toBe(`word ${'x'.repeat(67)}`);
    expect(verseSuggestions(john, 3, '2', file, 'bsb').map((s) => s.label)[1]).toBe('Verse 20');
  });
});

describe('remembered choices', () => {
  it('keeps the newest twenty history entries without duplicates and reads damage as empty', () => {
    for (let at = 0; at < 25; at += 1) pushHistory(`John 1:${at}`);
    pushHistory('John 1:10');
    const history = readHistory();
    expect(history).toHaveLength(20);
    expect(history[0]).toBe('John 1:10');
    expect(history.filter((entry) => entry === 'John 1:10')).toHaveLength(1);
    localStorage.setItem(BIBLE_HISTORY_KEY, '{not json');
    expect(readHistory()).toEqual([]);
  });

  it('toggles favourites', () => {
    expect(toggleFavourite('Ps 23')).toEqual(['Ps 23']);
    expect(toggleFavourite('John 3:16')).toEqual(['John 3:16', 'Ps 23']);
    expect(toggleFavourite('Ps 23')).toEqual(['John 3:16']);
  });

  it('trims and lower-cases recent translations and keeps three', () => {
    localStorage.setItem(BIBLE_RECENT_TRANSLATIONS_KEY, JSON.stringify([' KJV ', 'web', 7]));
    pushRecentTranslation('ASV');
    expect(pushRecentTranslation('dby')).toEqual(['dby', 'asv', 'kjv']);
  });

  it.each([
    ['90', 70],
    ['10', 30],
    ['44', 44],
    ['wide', 50],
    [null, 50],
  ])('reads the stored split %j as %d', (stored, percent) => {
    if (stored !== null) localStorage.setItem(BIBLE_MODE_SPLIT_KEY, stored);
    expect(readSplit()).toBe(percent);
  });

  it('takes only known dual translations and only offline main translations', () => {
    localStorage.setItem(BIBLE_DUAL_TRANSLATION_KEY, 'KJV');
    expect(readDualTranslation()).toBe('kjv');
    localStorage.setItem(BIBLE_DUAL_TRANSLATION_KEY, 'nope');
    expect(readDualTranslation()).toBeNull();
    localStorage.setItem('quarn-bible-translation', 'niv');
    expect(readStoredTranslation()).toBeNull();
  });
});

describe('selection helpers', () => {
  it('moves the split by keys within 30 to 70', () => {
    expect(splitAfterKey(70, 'ArrowLeft')).toBe(70);
    expect(splitAfterKey(50, 'ArrowLeft')).toBe(52);
    expect(splitAfterKey(31, 'ArrowRight')).toBe(30);
    expect([splitAfterKey(50, 'Home'), splitAfterKey(50, 'End')]).toEqual([30, 70]);
    expect(splitAfterKey(50, 'a')).toBeNull();
  });

  it('drops the oldest compare choice past two', () => {
    expect(toggledChoice(['kjv', 'web'], 'asv', 2)).toEqual(['web', 'asv']);
    expect(toggledChoice(['kjv', 'web'], 'kjv', 2)).toEqual(['web']);
  });

  it('anchors a click and spans a shift-click either way', () => {
    const first = verseListClick(john, 3, 18, null, false);
    expect(first).toEqual({ referenceText: 'John 3:18', anchor: 18 });
    expect(verseListClick(john, 3, 14, 18, true)).toEqual({
      referenceText: 'John 3:14-18',
      anchor: null,
    });
    expect(verseListClick(john, 3, 14, null, true).anchor).toBe(14);
  });
});
