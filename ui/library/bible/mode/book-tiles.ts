// The book browser's catalogue: short tile labels, the category each book sits under, and
// the deuterocanonical books one translation adds.

import { BIBLE_BOOKS, type BibleBook } from '../books';

export type BookCategory =
  | 'law'
  | 'history'
  | 'poetry'
  | 'prophets'
  | 'deuterocanon'
  | 'gospels'
  | 'acts'
  | 'epistles'
  | 'apocalypse';

export interface BookCategoryInfo {
  readonly category: BookCategory;
  readonly label: string;
  /** First and last slug of the run of canonical books, none for the deuterocanon. */
  readonly range: readonly [string, string] | null;
  /** Light pastel tile with dark text, and a matching heading colour. */
  readonly tileClass: string;
  readonly headingClass: string;
}

export const BOOK_CATEGORIES: readonly BookCategoryInfo[] = Object.freeze([
  cat('law', 'Law', ['gen', 'deu'], 'bg-amber-100 text-amber-950', 'text-amber-300'),
  cat('history', 'History', ['jos', 'est'], 'bg-orange-100 text-orange-950', 'text-orange-300'),
  cat('poetry', 'Poetry', ['job', 'sng'], 'bg-lime-100 text-lime-950', 'text-lime-300'),
  cat('prophets', 'Prophets', ['isa', 'mal'], 'bg-rose-100 text-rose-950', 'text-rose-300'),
  cat('gospels', 'Gospels', ['mat', 'jhn'], 'bg-sky-100 text-sky-950', 'text-sky-300'),
  cat('acts', 'Acts', ['act', 'act'], 'bg-teal-100 text-teal-950', 'text-teal-300'),
  cat('epistles', 'Epistles', ['rom', 'jde'], 'bg-indigo-100 text-indigo-950', 'text-indigo-300'),
  cat(
    'apocalypse',
    'Revelation',
    ['rev', 'rev'],
    'bg-fuchsia-100 text-fuchsia-950',
    'text-fuchsia-300',
  ),
  cat('deuterocanon', 'Deuterocanon', null, 'bg-stone-200 text-stone-950', 'text-stone-300'),
]);

function cat(
  category: BookCategory,
  label: string,
  range: readonly [string, string] | null,
  tileClass: string,
  headingClass: string,
): BookCategoryInfo {
  return Object.freeze({ category, label, range, tileClass, headingClass });
}

export const OLD_TESTAMENT_CATEGORIES: readonly BookCategory[] = [
  'law',
  'history',
  'poetry',
  'prophets',
  'deuterocanon',
];
export const NEW_TESTAMENT_CATEGORIES: readonly BookCategory[] = [
  'gospels',
  'acts',
  'epistles',
  'apocalypse',
];

/** The translation whose canon adds the deuterocanonical books. */
export const DEUTEROCANON_TRANSLATION = 'drc';

// Browsable only: no book files ship for these and the reference parser does not know them,
// so a verse picked from one writes a reference that shows nothing.
export const DEUTEROCANON_BOOKS: readonly BibleBook[] = Object.freeze(
  (
    [
      ['tob', 'Tobit', 14],
      ['jdt', 'Judith', 16],
      ['wis', 'Wisdom', 19],
      ['sir', 'Sirach', 51],
      ['bar', 'Baruch', 6],
      ['1ma', '1 Maccabees', 16],
      ['2ma', '2 Maccabees', 15],
    ] as const
  ).map(([slug, name, chapters]) =>
    Object.freeze({ slug, name, chapters, testament: 'ot' as const }),
  ),
);

function upperFirst(slug: string): string {
  const at = slug.search(/[a-z]/);
  return at < 0 ? slug : slug.slice(0, at) + slug.charAt(at).toUpperCase() + slug.slice(at + 1);
}

export const BOOK_SHORT_LABELS: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(
    [...BIBLE_BOOKS, ...DEUTEROCANON_BOOKS].map((book) => [
      book.slug,
      book.slug === 'psa' ? 'Ps' : upperFirst(book.slug),
    ]),
  ),
);

export function bookShortLabel(slug: string): string {
  return Object.hasOwn(BOOK_SHORT_LABELS, slug)
    ? (BOOK_SHORT_LABELS[slug] ?? '')
    : slug.toUpperCase();
}

const CANON_INDEX: ReadonlyMap<string, number> = new Map(
  BIBLE_BOOKS.map((book, index) => [book.slug, index]),
);

export function bookCategory(book: BibleBook): BookCategoryInfo {
  const index = CANON_INDEX.get(book.slug);
  const found =
    index === undefined
      ? undefined
      : BOOK_CATEGORIES.find(
          ({ range }) =>
            range !== null &&
            index >= (CANON_INDEX.get(range[0]) ?? 0) &&
            index <= (CANON_INDEX.get(range[1]) ?? -1),
        );
  return found ?? (BOOK_CATEGORIES[BOOK_CATEGORIES.length - 1] as BookCategoryInfo);
}

export interface BookGroup {
  readonly info: BookCategoryInfo;
  readonly books: readonly BibleBook[];
}

export interface TestamentGroups {
  readonly label: 'Old Testament' | 'New Testament';
  readonly groups: readonly BookGroup[];
}

/** The tiles of the book browser for a translation, by testament and then category. */
export function browserBookGroups(translation: string): TestamentGroups[] {
  const books =
    translation === DEUTEROCANON_TRANSLATION
      ? [...BIBLE_BOOKS, ...DEUTEROCANON_BOOKS]
      : BIBLE_BOOKS;
  const groupsOf = (order: readonly BookCategory[]): BookGroup[] =>
    order
      .map((category) => ({
        info: BOOK_CATEGORIES.find((entry) => entry.category === category) as BookCategoryInfo,
        books: books.filter((book) => bookCategory(book).category === category),
      }))
      .filter((group) => group.books.length > 0);
  return [
    { label: 'Old Testament', groups: groupsOf(OLD_TESTAMENT_CATEGORIES) },
    { label: 'New Testament', groups: groupsOf(NEW_TESTAMENT_CATEGORIES) },
  ];
}

/** Any book the browser can show, including the deuterocanonical ones. */
export function findBrowserBook(slug: string): BibleBook | null {
  return (
    BIBLE_BOOKS.find((book) => book.slug === slug) ??
    DEUTEROCANON_BOOKS.find((book) => book.slug === slug) ??
    null
  );
}
