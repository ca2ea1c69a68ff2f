// The Bible full-text index over the table bible_fts: filling it from the book files,
// knowing when it must be filled again, and phrase search over it.
//
// One index object per window holds the rebuild in flight, so every search that arrives
// during a rebuild waits for that same one instead of starting another.

import type { DesktopDatabase } from '../../../core/db';
import { getMeta, setMeta } from '../../../core/db';
import { BIBLE_BOOKS, findBibleBook } from '../books';
import { isOfflineTranslation } from '../translations';
import { checkIndexBook, type IndexBookSource } from './index-books';
import { bibleIndexStamp } from './index-stamp';
import {
  BIBLE_QUERY_MIN,
  BIBLE_SEARCH_LIMIT,
  bibleMatchExpression,
  keptBibleQuery,
} from './search-query';

export interface BibleSearchHit {
  translation: string;
  /** Book slug. */
  book: string;
  chapter: number;
  verse: number;
  text: string;
  /** English book name, chapter and verse, as "John 3:16". */
  reference: string;
}

export interface BibleSearchResult {
  hits: BibleSearchHit[];
}

export interface BibleTextIndex {
  /** Completes when the index matches the stamp, rebuilding it first when needed. */
  ensure(): Promise<void>;
  /** Refills the table and writes the stamp (joins a rebuild already running). */
  rebuild(): Promise<void>;
  search(query: string, translation: string): Promise<BibleSearchResult>;
}

export interface BibleTextIndexOptions {
  database: () => Promise<DesktopDatabase>;
  loadBook: IndexBookSource;
  /** Translations to index, in build order; the stamp names them. */
  translations: readonly string[];
}

const TABLE_CHECK =
  "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'bible_fts' LIMIT 1";

// One statement per book file: the file's own JSON text is unpacked by SQLite, in file
// order, so a book is one commit rather than one per verse. The reference is built from
// the same chapter and verse values that are stored.
const INSERT_BOOK = `INSERT INTO bible_fts (text, translation, book, chapter, verse, reference)
SELECT value ->> 2, $2, $3, value ->> 0, value ->> 1, $4 || ' ' || (value ->> 0) || ':' || (value ->> 1)
FROM json_each($1) ORDER BY key`;

// The translation column is not indexed, so a common word ("the") made the match walk
// the hits of every translation in row order until the filter had kept enough. A build
// fills each translation as one run of row ids, so the match is held to the asked
// translation's run, which the index itself can seek to, and then to the rows added
// after the run was measured (they get higher ids). The translation test stays, so a
// run that is not contiguous costs speed, never a hit.
const SEARCH = `SELECT translation, book, chapter, verse, text, reference FROM bible_fts
WHERE bible_fts MATCH $2 AND rowid BETWEEN $4 AND $5 AND translation = $1 LIMIT $3`;

// Scans in row order to the run's two ends, and the table's last row: once per
// translation and window, kept until the next rebuild.
const RUN = `SELECT
  (SELECT rowid FROM bible_fts WHERE translation = $1 ORDER BY rowid LIMIT 1) AS first,
  (SELECT rowid FROM bible_fts WHERE translation = $1 ORDER BY rowid DESC LIMIT 1) AS last,
  (SELECT rowid FROM bible_fts ORDER BY rowid DESC LIMIT 1) AS tableEnd`;

/** Where one translation's rows are: its run, and the ids after the table's end then. */
interface TranslationRun {
  first: number;
  last: number;
  tableEnd: number;
}

interface HitRow {
  translation: unknown;
  book: unknown;
  chapter: unknown;
  verse: unknown;
  text: unknown;
  reference: unknown;
}

// A fresh list each time: callers own the hits they are given.
const noHits = (): BibleSearchResult => ({ hits: [] });

async function hasIndexTable(db: DesktopDatabase): Promise<boolean> {
  return (await db.select(TABLE_CHECK)).length > 0;
}

function toHit(row: HitRow): BibleSearchHit | null {
  const book = findBibleBook(String(row.book));
  if (book === null) return null;
  const chapter = Number(row.chapter);
  const verse = Number(row.verse);
  const reference = typeof row.reference === 'string' ? row.reference : '';
  return {
    translation: String(row.translation),
    book: book.slug,
    chapter,
    verse,
    text: String(row.text),
    reference: reference === '' ? `${book.name} ${chapter}:${verse}` : reference,
  };
}

export function createBibleTextIndex(options: BibleTextIndexOptions): BibleTextIndex {
  const stamp = bibleIndexStamp(options.translations);
  let running: Promise<void> | null = null;
  let runs = new Map<string, Promise<TranslationRun | null>>();

  function translationRun(db: DesktopDatabase, id: string): Promise<TranslationRun | null> {
    let run = runs.get(id);
    if (run === undefined) {
      run = db
        .select<{ first: unknown; last: unknown; tableEnd: unknown }>(RUN, [id])
        .then(([row]) =>
          row === undefined || row.first === null || row.first === undefined
            ? null
            : { first: Number(row.first), last: Number(row.last), tableEnd: Number(row.tableEnd) },
        );
      // A failed read, or a translation with no rows yet, is not kept: the next search
      // asks again.
      run.then(
        (value) => {
          if (value === null) runs.delete(id);
        },
        () => runs.delete(id),
      );
      runs.set(id, run);
    }
    return run;
  }

  async function refill(db: DesktopDatabase): Promise<void> {
    runs = new Map();
    await db.execute('DELETE FROM bible_fts');
    for (const translation of options.translations) {
      for (const book of BIBLE_BOOKS) {
        const raw = await options.loadBook(translation, book.slug);
        if (raw === null) continue;
        checkIndexBook(translation, book.slug, raw);
        await db.execute(INSERT_BOOK, [raw, translation, book.slug, book.name]);
      }
    }
    // Last, and only after every row is in: a build that stops early leaves the old stamp
    // or none, and the next search starts over.
    await setMeta('bible_fts_bundle', stamp, db);
  }

  function rebuild(): Promise<void> {
    if (running !== null) return running;
    const current = options
      .database()
      .then(refill)
      .finally(() => {
        if (running === current) running = null;
      });
    running = current;
    return current;
  }

  // Answers whether the table exists, once any rebuild it needed has ended.
  async function ensureIndex(): Promise<boolean> {
    if (running !== null) {
      await running;
      return true;
    }
    const db = await options.database();
    if (!(await hasIndexTable(db))) return false;
    if ((await getMeta('bible_fts_bundle', db)) !== stamp) await rebuild();
    return true;
  }

  async function search(query: string, translation: string): Promise<BibleSearchResult> {
    const kept = keptBibleQuery(query);
    if (kept.length < BIBLE_QUERY_MIN) return noHits();
    const tableExists = await ensureIndex();
    const id = translation.trim().toLowerCase();
    if (!tableExists || !isOfflineTranslation(id)) return noHits();
    const expression = bibleMatchExpression(kept);
    if (expression.length < BIBLE_QUERY_MIN) return noHits();
    const db = await options.database();
    const run = await translationRun(db, id);
    if (run === null) return noHits();
    const rows = await db.select<HitRow & Record<string, unknown>>(SEARCH, [
      id,
      expression,
      BIBLE_SEARCH_LIMIT,
      run.first,
      run.last,
    ]);
    if (rows.length < BIBLE_SEARCH_LIMIT) {
      rows.push(
        ...(await db.select<HitRow & Record<string, unknown>>(SEARCH, [
          id,
          expression,
          BIBLE_SEARCH_LIMIT - rows.length,
          run.tableEnd + 1,
          Number.MAX_SAFE_INTEGER,
        ])),
      );
    }
    const hits = rows.map(toHit).filter((hit): hit is BibleSearchHit => hit !== null);
    return { hits };
  }

  return {
    ensure: async () => {
      await ensureIndex();
    },
    rebuild,
    search,
  };
}
