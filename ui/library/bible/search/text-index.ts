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
  /** The build in flight, or null when none runs. */
  progress: () => BibleIndexProgress | null;
  /** Calls the listener whenever the progress changes; answers the unsubscribe. */
  subscribe: (listener: () => void) => () => void;
}

export interface BibleTextIndexOptions {
  database: () => Promise<DesktopDatabase>;
  loadBook: IndexBookSource;
  /** Translations to index, in build order; the stamp names them. */
  translations: readonly string[];
}

const TABLE_CHECK =
  "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'bible_fts' LIMIT 1";

// One statement per chunk of book files, each book file's own JSON text unpacked by
// SQLite: $1 is the chunk's files as one JSON array, $2 one [slug, English name, first row
// id] for each of them. Every row gets its row id from its place in the build, so the
// table's row order is the build order whatever order SQLite visits the rows in (an
// ORDER BY here cost more than the inserts). The reference is built from the same chapter
// and verse values that are stored.
const INSERT_CHUNK = `INSERT INTO bible_fts (rowid, text, translation, book, chapter, verse, reference)
SELECT (n.value ->> 2) + v.key, v.value ->> 2, $3, n.value ->> 0, v.value ->> 0, v.value ->> 1,
  (n.value ->> 1) || ' ' || (v.value ->> 0) || ':' || (v.value ->> 1)
FROM json_each($1) AS b CROSS JOIN json_each($2) AS n CROSS JOIN json_each(b.value) AS v
WHERE n.key = b.key`;

// Each statement is one commit and holds the window's one database handle while it runs,
// so a chunk is small enough that a run deck step queued behind it is not held up for
// long, and large enough that commits and index segments stay few.
const CHUNK_VERSES = 6000;

// Emptying the table a chunk at a time, for the same reason: deleting from an FTS5 table
// reads every row's words back out of the index.
const DELETE_CHUNK = `DELETE FROM bible_fts WHERE rowid IN
  (SELECT rowid FROM bible_fts ORDER BY rowid LIMIT ${CHUNK_VERSES})`;

// While the build writes, FTS5's pending-terms buffer holds a whole chunk, so each chunk
// is written as one segment; automatic merging stays on, so a search meets a few merged
// segments rather than one per chunk (with merging off the build was a quarter quicker,
// and "the" ten times slower). The default comes back with the stamp. It lives in the
// table's own config, not in the schema. Written out, not bound: FTS5 takes only an
// integer here, and a bound number may arrive as a real.
const HASHSIZE_BUILD = "INSERT INTO bible_fts (bible_fts, rank) VALUES ('hashsize', 16777216)";
const HASHSIZE_DEFAULT = "INSERT INTO bible_fts (bible_fts, rank) VALUES ('hashsize', 1048576)";
// Rows deleted from a full index leave their words in old segments until merged.
const OPTIMIZE = "INSERT INTO bible_fts (bible_fts) VALUES ('optimize')";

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

/** How far a build has come, in book files (fetched and written, or skipped). */
export interface BibleIndexProgress {
  done: number;
  total: number;
}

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

  let progress: BibleIndexProgress | null = null;
  const listeners = new Set<() => void>();
  function setProgress(next: BibleIndexProgress | null): void {
    progress = next;
    for (const listener of listeners) listener();
  }

  // Every book file of one translation, asked for all at once; null where not fetched.
  function loadTranslation(translation: string): Promise<(string | null)[]> {
    return Promise.all(BIBLE_BOOKS.map((book) => options.loadBook(translation, book.slug)));
  }

  async function refill(db: DesktopDatabase): Promise<void> {
    runs = new Map();
    const total = options.translations.length * BIBLE_BOOKS.length;
    setProgress({ done: 0, total });
    let deleted = 0;
    for (;;) {
      const { rowsAffected } = await db.execute(DELETE_CHUNK);
      deleted += rowsAffected;
      if (rowsAffected < CHUNK_VERSES) break;
    }
    await db.execute(HASHSIZE_BUILD);

    let nextRowid = 1;
    let handled = 0;
    const built = new Map<string, { first: number; last: number }>();
    // The next translation's files are fetched while this one is written.
    let loading =
      options.translations.length > 0 ? loadTranslation(options.translations[0]!) : null;
    for (const [t, translation] of options.translations.entries()) {
      const files = await loading!;
      const following = options.translations[t + 1];
      loading = following === undefined ? null : loadTranslation(following);
      // Seen again below; a failed build must not leave this one unheard of.
      loading?.catch(() => undefined);

      const first = nextRowid;
      let raws: string[] = [];
      let heads: [string, string, number][] = [];
      let verses = 0;
      const flush = async () => {
        if (raws.length > 0) {
          await db.execute(INSERT_CHUNK, [
            `[${raws.join(',')}]`,
            JSON.stringify(heads),
            translation,
          ]);
        }
        raws = [];
        heads = [];
        verses = 0;
        setProgress({ done: handled, total });
      };
      for (const [b, book] of BIBLE_BOOKS.entries()) {
        const raw = files[b] ?? null;
        if (raw !== null) {
          let count: number;
          try {
            count = checkIndexBook(translation, book.slug, raw);
          } catch (damaged) {
            // The books before it are written, as a book-by-book build would have.
            await flush();
            throw damaged;
          }
          if (verses > 0 && verses + count > CHUNK_VERSES) await flush();
          raws.push(raw);
          heads.push([book.slug, book.name, nextRowid]);
          verses += count;
          nextRowid += count;
        }
        handled += 1;
      }
      await flush();
      if (nextRowid > first) built.set(translation, { first, last: nextRowid - 1 });
    }
    if (deleted > 0) await db.execute(OPTIMIZE);
    await db.execute(HASHSIZE_DEFAULT);
    // Last, and only after every row is in: a build that stops early leaves the old stamp
    // or none, and the next search starts over.
    await setMeta('bible_fts_bundle', stamp, db);
    // This build knows where each translation's rows are; no search needs to look.
    for (const [translation, run] of built) {
      runs.set(translation, Promise.resolve({ ...run, tableEnd: nextRowid - 1 }));
    }
  }

  function rebuild(): Promise<void> {
    if (running !== null) return running;
    const current = options
      .database()
      .then(refill)
      .finally(() => {
        if (running === current) {
          running = null;
          setProgress(null);
        }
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
    progress: () => progress,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
