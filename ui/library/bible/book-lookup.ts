// Turning a typed book name into a book: English aliases first, then the names of the
// translation's language, then the plain English names and slugs.

import { BOOK_ALIASES } from './book-aliases';
import { BIBLE_BOOKS, findBibleBook, type BibleBook } from './books';
import { localizedBookAliases } from './localized-aliases';
import { localizedBookName } from './localized-names';

// The lookup tables are plain objects: a typed "constructor" must not find a prototype
// member, so only own keys count.
function ownValue(table: Readonly<Record<string, string>>, key: string): string | undefined {
  return Object.hasOwn(table, key) ? table[key] : undefined;
}

function bookOfSlug(slug: string | undefined): BibleBook | null {
  return slug === undefined ? null : findBibleBook(slug);
}

export function findBookByName(name: string, translation?: string | null): BibleBook | null {
  const key = name.toLowerCase().replace(/[.\s]/g, '');
  const english = bookOfSlug(ownValue(BOOK_ALIASES, key));
  if (english !== null) return english;

  if (translation !== null && translation !== undefined) {
    const localized = bookOfSlug(localizedBookAliases(translation).get(key));
    if (localized !== null) return localized;
    const typed = name.toLowerCase().trim();
    const named = BIBLE_BOOKS.find(
      (book) => localizedBookName(book, translation).toLowerCase() === typed,
    );
    if (named !== undefined) return named;
  }

  return (
    BIBLE_BOOKS.find(
      (book) => book.name.toLowerCase().replace(/\s/g, '') === key || book.slug === key,
    ) ?? null
  );
}
