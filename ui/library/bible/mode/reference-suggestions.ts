// The reference box's suggestion list: books while a name is being typed, the chapters of a
// named book, the verses of a named chapter, and nothing once the text is a whole reference.

import type { BibleBookFile } from '../book-file';
import { findBookByName } from '../book-lookup';
import { BIBLE_BOOKS, type BibleBook } from '../books';
import { localizedBookName } from '../localized-names';
import { formatScriptureReference } from '../reference-format';
import { parseLooseScriptureReference } from '../reference-parse';
import { bookShortLabel } from './book-tiles';

export const BOOK_SUGGESTION_LIMIT = 12;
export const VERSE_SUGGESTION_LIMIT = 24;
export const VERSE_DETAIL_CHARS = 72;
const NOT_RECENT = 99;

export interface ReferenceSuggestion {
  kind: 'book' | 'chapter' | 'verse';
  key: string;
  label: string;
  detail: string;
  /** The box's text after choosing it. */
  text: string;
  /** Whether the list stays open after choosing it. */
  keepOpen: boolean;
  bookSlug: string;
}

function reduced(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9]/g, '');
}

function prefixesOf(book: BibleBook): string[] {
  const words = book.name.split(' ');
  const list = [book.name, bookShortLabel(book.slug), words[words.length - 1] ?? ''];
  if (/^\d/.test(book.name)) list.push(`${words[0] ?? ''}${(words[1] ?? '').charAt(0)}`);
  else list.push(book.name.slice(0, 2), book.name.slice(0, 3));
  const extra: Record<string, string[]> = {
    jhn: ['jn', 'jo', 'joh', 'john'],
    psa: ['ps'],
    '1co': ['1c', '1cor'],
    '2co': ['2c'],
    '1ch': ['1ch'],
    '2ch': ['2ch'],
  };
  list.push(...(extra[book.slug] ?? []));
  return [...new Set(list.map(reduced).filter((entry) => entry !== ''))];
}

/** Every book's typing prefixes, from the English names. */
export const BOOK_PREFIXES: ReadonlyMap<string, readonly string[]> = new Map(
  BIBLE_BOOKS.map((book) => [book.slug, prefixesOf(book)]),
);

/** How well `text` names the book, before the recent-books and canon-order adjustment. */
export function bookMatchScore(text: string, book: BibleBook, translation?: string | null): number {
  const typed = reduced(text);
  const name = reduced(localizedBookName(book, translation));
  const slug = book.slug;
  if (typed === name || typed === slug) return 1000;
  if (name.startsWith(typed) || slug.startsWith(typed)) return 800 - (name.length - typed.length);
  if (name.includes(typed)) return 500;
  const prefixScores = (BOOK_PREFIXES.get(slug) ?? [])
    .filter((prefix) => prefix.startsWith(typed))
    .map((prefix) => 700 - (prefix.length - typed.length));
  return prefixScores.length > 0 ? Math.max(...prefixScores) : 0;
}

export function bookSuggestions(
  text: string,
  translation: string,
  recentBooks: readonly string[],
): ReferenceSuggestion[] {
  const typed = reduced(text);
  const scored = BIBLE_BOOKS.map((book, canon) => {
    const at = recentBooks.indexOf(book.slug);
    const recent = at < 0 ? NOT_RECENT : at;
    if (typed === '') return { book, score: 1000 - recent - canon };
    const match = bookMatchScore(text, book, translation);
    return { book, score: match > 0 ? match - 3 * recent - canon : match };
  });
  return scored
    .filter((entry) => typed === '' || entry.score > 0)
    .sort((a, b) => b.score - a.score)
    .slice(0, BOOK_SUGGESTION_LIMIT)
    .map(({ book }) => ({
      kind: 'book',
      key: `book:${book.slug}`,
      label: localizedBookName(book, translation),
      detail: bookShortLabel(book.slug),
      text: `${book.name} `,
      keepOpen: true,
      bookSlug: book.slug,
    }));
}

/** True once the text is a whole reference: the list closes and offers nothing more. */
export function isReferenceComplete(text: string, translation: string): boolean {
  if (parseLooseScriptureReference(text, translation) === null) return false;
  const dashed = text.replace(/[\u2013\u2014]/g, '-');
  return /:\d/.test(dashed) || /-\d/.test(dashed) || /\d\s+\d/.test(dashed);
}

export type SuggestionStage =
  | { kind: 'none' }
  | { kind: 'books' }
  | { kind: 'chapters'; book: BibleBook; digits: string }
  | { kind: 'verses'; book: BibleBook; chapter: number; digits: string };

/** Which kind of suggestion the text asks for. */
export function suggestionStage(text: string, translation: string): SuggestionStage {
  if (isReferenceComplete(text, translation)) return { kind: 'none' };
  const verses = /^(.*\S)\s+(\d+):(\d*)$/.exec(text);
  if (verses !== null) {
    const book = findBookByName(verses[1] ?? '', translation);
    const chapter = Number(verses[2]);
    if (book !== null && chapter >= 1 && chapter <= book.chapters) {
      return { kind: 'verses', book, chapter, digits: verses[3] ?? '' };
    }
  }
  const chapters = /^(.*\S)\s+(\d*)$/.exec(text);
  if (chapters !== null) {
    const book = findBookByName(chapters[1] ?? '', translation);
    if (book !== null) return { kind: 'chapters', book, digits: chapters[2] ?? '' };
  }
  return { kind: 'books' };
}

export function chapterSuggestions(book: BibleBook, digits: string): ReferenceSuggestion[] {
  return Array.from({ length: book.chapters }, (_, at) => at + 1)
    .filter((chapter) => String(chapter).startsWith(digits))
    .map((chapter) => ({
      kind: 'chapter',
      key: `chapter:${chapter}`,
      label: `Chapter ${chapter}`,
      detail: `${book.chapters} chapters`,
      text: `${book.name} ${chapter}:`,
      keepOpen: true,
      bookSlug: book.slug,
    }));
}

export function verseSuggestions(
  book: BibleBook,
  chapter: number,
  digits: string,
  file: BibleBookFile,
  translation: string,
): ReferenceSuggestion[] {
  return file
    .filter(([c, verse]) => c === chapter && String(verse).startsWith(digits))
    .slice(0, VERSE_SUGGESTION_LIMIT)
    .map(([, verse, text]) => ({
      kind: 'verse',
      key: `verse:${verse}`,
      label: `Verse ${verse}`,
      detail: text.replace(/\s+/g, ' ').trim().slice(0, VERSE_DETAIL_CHARS),
      text: formatScriptureReference(
        { book, chapter, verseStart: verse, verseEnd: verse },
        translation,
      ),
      keepOpen: false,
      bookSlug: book.slug,
    }));
}
