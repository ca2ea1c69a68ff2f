// Book tiles, then a book's chapters, then a chapter's verses: the way to a passage without
// typing. Picking a verse hands the caller its reference in the translation's book names.

import { useRef } from 'react';
import { Button } from '../../../core/kit/button';
import { cn } from '../../../core/kit/cn';
import { loadBibleBook } from '../book-loading';
import type { BibleBook } from '../books';
import { isFilipinoTranslation, localizedBookName } from '../localized-names';
import { formatScriptureReference } from '../reference-format';
import { bookCategory, bookShortLabel, browserBookGroups } from './book-tiles';

export type BrowserPlace =
  | { step: 'books' }
  | { step: 'chapters'; book: BibleBook }
  | { step: 'verses'; book: BibleBook; chapter: number; highest: number };

/** The highest verse number of a chapter, or 0 when the file cannot be read. */
export async function highestVerse(
  translation: string,
  book: BibleBook,
  chapter: number,
): Promise<number> {
  try {
    const file = await loadBibleBook(translation, book.slug);
    return file.reduce((top, [c, verse]) => (c === chapter && verse > top ? verse : top), 0);
  } catch {
    return 0;
  }
}

export function BookBrowser({
  translation,
  place,
  onPlace,
  onPickBook,
  onPickVerse,
}: {
  translation: string;
  place: BrowserPlace;
  onPlace: (place: BrowserPlace) => void;
  onPickBook: (slug: string) => void;
  onPickVerse: (referenceText: string) => void;
}) {
  // A chapter chosen while another is still loading wins; the late answer is dropped.
  const loadToken = useRef(0);
  const localized = isFilipinoTranslation(translation);

  const chooseChapter = (book: BibleBook, chapter: number) => {
    loadToken.current += 1;
    const token = loadToken.current;
    void highestVerse(translation, book, chapter).then((highest) => {
      if (loadToken.current === token) onPlace({ step: 'verses', book, chapter, highest });
    });
  };

  const crumbs =
    place.step === 'books' ? null : (
      <nav aria-label="Breadcrumb" className="flex items-center gap-1 text-sm">
        <button type="button" className="underline" onClick={() => onPlace({ step: 'books' })}>
          All books
        </button>
        <span>/</span>
        <button
          type="button"
          className="underline"
          onClick={() => onPlace({ step: 'chapters', book: place.book })}
        >
          {localizedBookName(place.book, translation)}
        </button>
        {place.step === 'verses' ? <span>/ Chapter {place.chapter}</span> : null}
      </nav>
    );

  if (place.step === 'chapters') {
    const { book } = place;
    return (
      <section aria-label="Chapters" className="flex flex-col gap-2">
        {crumbs}
        <Button variant="ghost" size="sm" onClick={() => onPlace({ step: 'books' })}>
          Back to books
        </Button>
        <div className="grid grid-cols-8 gap-1">
          {Array.from({ length: book.chapters }, (_, at) => at + 1).map((chapter) => (
            <Button
              key={chapter}
              size="sm"
              variant="secondary"
              aria-label={`Chapter ${chapter}`}
              onClick={() => chooseChapter(book, chapter)}
            >
              {chapter}
            </Button>
          ))}
        </div>
      </section>
    );
  }

  if (place.step === 'verses') {
    const { book, chapter } = place;
    const count = Math.max(1, place.highest);
    return (
      <section aria-label="Verses" className="flex flex-col gap-2">
        {crumbs}
        <Button variant="ghost" size="sm" onClick={() => onPlace({ step: 'chapters', book })}>
          Back to chapters
        </Button>
        <div className="grid grid-cols-8 gap-1">
          {Array.from({ length: count }, (_, at) => at + 1).map((verse) => (
            <Button
              key={verse}
              size="sm"
              variant="secondary"
              aria-label={`Verse ${verse}`}
              onClick={() =>
                onPickVerse(
                  formatScriptureReference(
                    { book, chapter, verseStart: verse, verseEnd: verse },
                    translation,
                  ),
                )
              }
            >
              {verse}
            </Button>
          ))}
        </div>
      </section>
    );
  }

  return (
    <section aria-label="Books" className="flex flex-col gap-3">
      {browserBookGroups(translation).map((testament) => (
        <div key={testament.label} className="flex flex-col gap-2">
          <h3 className="text-sm font-semibold">{testament.label}</h3>
          {testament.groups.map((group) => (
            <div key={group.info.category}>
              <h4 className={cn('mb-1 text-xs font-semibold uppercase', group.info.headingClass)}>
                {group.info.label}
              </h4>
              <div className="grid grid-cols-6 gap-1">
                {group.books.map((book) => {
                  const name = localizedBookName(book, translation);
                  return (
                    <button
                      key={book.slug}
                      type="button"
                      title={name}
                      aria-label={name}
                      data-book={book.slug}
                      className={cn(
                        'rounded px-1 py-2 font-semibold',
                        localized ? 'text-[10px] leading-tight' : 'text-sm',
                        bookCategory(book).tileClass,
                      )}
                      onClick={() => {
                        onPickBook(book.slug);
                        onPlace({ step: 'chapters', book });
                      }}
                    >
                      {localized ? name : bookShortLabel(book.slug)}
                    </button>
                  );
                })}
              </div>
            </div>
          ))}
        </div>
      ))}
    </section>
  );
}
