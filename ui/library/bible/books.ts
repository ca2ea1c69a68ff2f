// The 66 books in canonical order. The slug is the book file's name on disk and the key
// of every localized table; the chapter count is the chaptering every shipped file has.

export interface BibleBook {
  readonly slug: string;
  readonly name: string;
  readonly chapters: number;
  readonly testament: 'ot' | 'nt';
}

type BookRow = readonly [slug: string, name: string, chapters: number];

const OLD_TESTAMENT: readonly BookRow[] = [
  ['gen', 'Genesis', 50],
  ['exo', 'Exodus', 40],
  ['lev', 'Leviticus', 27],
  ['num', 'Numbers', 36],
  ['deu', 'Deuteronomy', 34],
  ['jos', 'Joshua', 24],
  ['jud', 'Judges', 21],
  ['rut', 'Ruth', 4],
  ['1sa', '1 Samuel', 31],
  ['2sa', '2 Samuel', 24],
  ['1ki', '1 Kings', 22],
  ['2ki', '2 Kings', 25],
  ['1ch', '1 Chronicles', 29],
  ['2ch', '2 Chronicles', 36],
  ['ezr', 'Ezra', 10],
  ['neh', 'Nehemiah', 13],
  ['est', 'Esther', 10],
  ['job', 'Job', 42],
  ['psa', 'Psalms', 150],
  ['pro', 'Proverbs', 31],
  ['ecc', 'Ecclesiastes', 12],
  ['sng', 'Song of Solomon', 8],
  ['isa', 'Isaiah', 66],
  ['jer', 'Jeremiah', 52],
  ['lam', 'Lamentations', 5],
  ['ezk', 'Ezekiel', 48],
  ['dan', 'Daniel', 12],
  ['hos', 'Hosea', 14],
  ['jol', 'Joel', 3],
  ['amo', 'Amos', 9],
  ['oba', 'Obadiah', 1],
  ['jon', 'Jonah', 4],
  ['mic', 'Micah', 7],
  ['nam', 'Nahum', 3],
  ['hab', 'Habakkuk', 3],
  ['zep', 'Zephaniah', 3],
  ['hag', 'Haggai', 2],
  ['zec', 'Zechariah', 14],
  ['mal', 'Malachi', 4],
];

const NEW_TESTAMENT: readonly BookRow[] = [
  ['mat', 'Matthew', 28],
  ['mrk', 'Mark', 16],
  ['luk', 'Luke', 24],
  ['jhn', 'John', 21],
  ['act', 'Acts', 28],
  ['rom', 'Romans', 16],
  ['1co', '1 Corinthians', 16],
  ['2co', '2 Corinthians', 13],
  ['gal', 'Galatians', 6],
  ['eph', 'Ephesians', 6],
  ['php', 'Philippians', 4],
  ['col', 'Colossians', 4],
  ['1th', '1 Thessalonians', 5],
  ['2th', '2 Thessalonians', 3],
  ['1ti', '1 Timothy', 6],
  ['2ti', '2 Timothy', 4],
  ['tit', 'Titus', 3],
  ['phm', 'Philemon', 1],
  ['heb', 'Hebrews', 13],
  ['jas', 'James', 5],
  ['1pe', '1 Peter', 5],
  ['2pe', '2 Peter', 3],
  ['1jn', '1 John', 5],
  ['2jn', '2 John', 1],
  ['3jn', '3 John', 1],
  ['jde', 'Jude', 1],
  ['rev', 'Revelation', 22],
];

function toBooks(rows: readonly BookRow[], testament: BibleBook['testament']): BibleBook[] {
  return rows.map(([slug, name, chapters]) => Object.freeze({ slug, name, chapters, testament }));
}

export const BIBLE_BOOKS: readonly BibleBook[] = Object.freeze([
  ...toBooks(OLD_TESTAMENT, 'ot'),
  ...toBooks(NEW_TESTAMENT, 'nt'),
]);

const BOOKS_BY_SLUG: ReadonlyMap<string, BibleBook> = new Map(
  BIBLE_BOOKS.map((book) => [book.slug, book]),
);

/** The book with this slug (exactly as stored, lower case), or null. */
export function findBibleBook(slug: string): BibleBook | null {
  return BOOKS_BY_SLUG.get(slug) ?? null;
}
