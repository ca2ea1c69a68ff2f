// The Bible full-text index over the table bible_fts: knowing when it must be filled
// again, having it filled (by the builder it is given; in the program, the host), and
// phrase search over it.
//
// One index object per window holds the rebuild in flight, so every search that arrives
// during a rebuild waits for that same one instead of starting another.

import type { DesktopDatabase } from '../../../core/db';
import { BIBLE_BOOKS, findBibleBook } from '../books';
import { isOfflineTranslation } from '../translations';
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

/** Where one translation's rows are, as a build wrote them. */
export interface BuiltTranslationRun {
  translation: string;
  first: number;
  last: number;
}

/** What a build answers: whether it wrote anything, and where each translation went. */
export interface BuiltBibleIndex {
  /** False when the stored stamp was already this one, and nothing was written. */
  built: boolean;
  runs: BuiltTranslationRun[];
}

/**
 * Fills the table with the translations in this order and stores the stamp last; reports
 * how far it has come in book files.
 */
export type BibleIndexBuilder = (
  translations: readonly string[],
  stamp: string,
  onProgress: (progress: BibleIndexProgress) => void,
) => Promise<BuiltBibleIndex>;

export interface BibleTextIndexOptions {
  database: () => Promise<DesktopDatabase>;
  build: BibleIndexBuilder;
  /** Translations to index, in build order; the stamp names them. */
  translations: readonly string[];
}

// Whether the table exists, the stamp of the last whole build and where that build put
// each translation, in one round trip: every search asks first.
const INDEX_STATE = `SELECT
  EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'bible_fts') AS present,
  (SELECT value FROM meta WHERE key = 'bible_fts_bundle') AS stamp,
  (SELECT value FROM meta WHERE key = 'bible_fts_runs') AS runs`;

// The translation column is not indexed, so a common word ("the") made the match walk
// the hits of every translation in row order until the filter had kept enough. A build
// fills each translation as one run of row ids, so the match is held to the asked
// translation's run, which the index itself can seek to, and then to the rows added
// after the run was measured (they get higher ids); the second part runs only when the
// first gave fewer than the limit, so a search is one statement. The translation test
// stays, so a run that is not contiguous costs speed, never a hit.
const SEARCH = `SELECT translation, book, chapter, verse, text, reference FROM bible_fts
WHERE bible_fts MATCH $2 AND rowid BETWEEN $4 AND $5 AND translation = $1
UNION ALL
SELECT translation, book, chapter, verse, text, reference FROM bible_fts
WHERE bible_fts MATCH $2 AND rowid > $6 AND translation = $1
LIMIT $3`;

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

interface IndexState {
  present: boolean;
  stamp: unknown;
  runs: unknown;
}

async function indexState(db: DesktopDatabase): Promise<IndexState> {
  const [row] = await db.select<{ present: unknown; stamp: unknown; runs: unknown }>(INDEX_STATE);
  return {
    present: Number(row?.present) === 1,
    stamp: row?.stamp ?? null,
    runs: row?.runs ?? null,
  };
}

/**
 * The runs a build stored with its stamp ({stamp, runs: [[translation, first, last]]}), or
 * none when they are missing (an index an older build wrote), damaged, or of another build.
 */
export function storedRuns(value: unknown, stamp: string): BuiltTranslationRun[] | null {
  if (typeof value !== 'string') return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(value);
  } catch {
    return null;
  }
  if (typeof parsed !== 'object' || parsed === null) return null;
  const { stamp: stored, runs } = parsed as Record<string, unknown>;
  if (stored !== stamp || !Array.isArray(runs)) return null;
  const out: BuiltTranslationRun[] = [];
  for (const run of runs as unknown[]) {
    if (!Array.isArray(run) || run.length !== 3) return null;
    const [translation, first, last] = run as unknown[];
    if (typeof translation !== 'string' || !Number.isInteger(first) || !Number.isInteger(last)) {
      return null;
    }
    out.push({ translation, first: first as number, last: last as number });
  }
  return out;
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

  async function refill(): Promise<void> {
    runs = new Map();
    const total = options.translations.length * BIBLE_BOOKS.length;
    setProgress({ done: 0, total });
    const result = await options.build(options.translations, stamp, (next) => {
      setProgress({ done: next.done, total: next.total });
    });
    // This build knows where each translation's rows are; no search needs to look.
    if (result.built) knowRuns(result.runs);
  }

  function knowRuns(built: readonly BuiltTranslationRun[]): void {
    const tableEnd = Math.max(0, ...built.map((run) => run.last));
    for (const run of built) {
      runs.set(run.translation, Promise.resolve({ first: run.first, last: run.last, tableEnd }));
    }
  }

  function rebuild(): Promise<void> {
    if (running !== null) return running;
    const current = refill().finally(() => {
      if (running === current) {
        running = null;
        setProgress(null);
      }
    });
    running = current;
    return current;
  }

  // Whether the table exists, and if so whether it was whole already or had to be
  // built (or was being built) first.
  async function ensureIndex(): Promise<'missing' | 'whole' | 'rebuilt'> {
    if (running !== null) {
      await running;
      return 'rebuilt';
    }
    const db = await options.database();
    const state = await indexState(db);
    if (!state.present) return 'missing';
    if (state.stamp === stamp) {
      // A window opened on a whole index takes the runs its build stored.
      if (runs.size === 0) knowRuns(storedRuns(state.runs, stamp) ?? []);
      return 'whole';
    }
    await rebuild();
    return 'rebuilt';
  }

  function selectHits(db: DesktopDatabase, id: string, expression: string, run: TranslationRun) {
    return db.select<HitRow & Record<string, unknown>>(SEARCH, [
      id,
      expression,
      BIBLE_SEARCH_LIMIT,
      run.first,
      run.last,
      run.tableEnd,
    ]);
  }

  async function search(query: string, translation: string): Promise<BibleSearchResult> {
    const kept = keptBibleQuery(query);
    if (kept.length < BIBLE_QUERY_MIN) return noHits();
    const id = translation.trim().toLowerCase();
    const expression = bibleMatchExpression(kept);
    const searchable = isOfflineTranslation(id) && expression.length >= BIBLE_QUERY_MIN;
    // Where the window already knows the translation's run, the search goes out together
    // with the check of the index instead of after it (one round trip, not two), and
    // counts only if the check finds the index whole.
    const known = running === null && searchable ? runs.get(id) : undefined;
    let early: Promise<HitRow[] | null> | null = null;
    if (known !== undefined) {
      const db = await options.database();
      early = known.then((run) => (run === null ? null : selectHits(db, id, expression, run)));
      early.catch(() => undefined);
    }
    const check = await ensureIndex();
    if (check === 'missing' || !searchable) return noHits();
    let rows = check === 'whole' && early !== null ? await early : null;
    if (rows === null) {
      const db = await options.database();
      const run = await translationRun(db, id);
      if (run === null) return noHits();
      rows = await selectHits(db, id, expression, run);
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
