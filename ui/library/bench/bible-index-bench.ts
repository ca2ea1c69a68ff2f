// Times the Bible full-text index against the plain ways of doing the same work, in the
// same run over the same shipped rows:
// - build: the index's own build (a few thousand verses a statement) against one insert
//   per verse, each committed on its own, for one translation; and the full build;
// - search: the index's match (through searchBibleText's own path) against a
//   LIKE '%word%' scan of a plain table holding the very same rows.
// The database is a file in write-ahead-log mode, as the host opens it.
//
//   cd ui && npx jiti library/bench/bible-index-bench.ts

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../core/db/testing/sqlite-database';
import { BIBLE_BOOKS } from '../bible/books';
import { createBibleTextIndex } from '../bible/search';
import { SHIPPED_BIBLE_DIR } from '../bible/testing/shipped-bible';
import { OFFLINE_BIBLE_TRANSLATIONS } from '../bible/translations';
import { pageIndexBuilder } from '../bible/testing/page-index-build';

const ROUNDS = 30;
const QUERIES: readonly (readonly [query: string, translation: string])[] = [
  ['Jairus', 'kjv'],
  ['grace faith', 'web'],
  ['so loved the world', 'bsb'],
  ['Jerusalem', 'adb'],
  ['zzqx nowhere', 'drc'],
];

const texts = new Map<string, string>();
for (const translation of OFFLINE_BIBLE_TRANSLATIONS) {
  for (const book of BIBLE_BOOKS) {
    const path = resolve(SHIPPED_BIBLE_DIR, translation, `${book.slug}.json`);
    texts.set(`${translation}/${book.slug}`, readFileSync(path, 'utf8'));
  }
}
const fromMemory = (translation: string, slug: string) =>
  Promise.resolve(texts.get(`${translation}/${slug}`) ?? null);

const folder = mkdtempSync(join(tmpdir(), 'quarn-bible-bench-'));
let opened = 0;
function openDatabase(): SqliteTestDatabase {
  opened += 1;
  const db = openMigratedDatabase(join(folder, `bench-${opened}.db`));
  db.sqlite.pragma('journal_mode = WAL');
  return db;
}

function indexOn(db: SqliteTestDatabase, translations: readonly string[]) {
  return createBibleTextIndex({
    database: () => Promise.resolve(db.database),
    build: pageIndexBuilder(() => Promise.resolve(db.database), fromMemory),
    translations,
  });
}

async function timeMs(run: () => unknown): Promise<number> {
  const start = performance.now();
  await run();
  return performance.now() - start;
}

async function medianMs(run: () => unknown): Promise<number> {
  await run();
  const times: number[] = [];
  for (let i = 0; i < ROUNDS; i += 1) times.push(await timeMs(run));
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}

function perVerseInserts(db: SqliteTestDatabase, translation: string): void {
  const insert = db.sqlite.prepare(
    'INSERT INTO bible_fts (text, translation, book, chapter, verse, reference) VALUES (?, ?, ?, ?, ?, ?)',
  );
  for (const book of BIBLE_BOOKS) {
    const file = JSON.parse(texts.get(`${translation}/${book.slug}`)!) as [
      number,
      number,
      string,
    ][];
    for (const [chapter, verse, text] of file) {
      insert.run(text, translation, book.slug, chapter, verse, `${book.name} ${chapter}:${verse}`);
    }
  }
}

const oneBookStatements = openDatabase();
const oneVerseStatements = openDatabase();
const full = openDatabase();
try {
  const perBook = await timeMs(() => indexOn(oneBookStatements, ['kjv']).rebuild());
  const perVerse = await timeMs(() => perVerseInserts(oneVerseStatements, 'kjv'));
  const fullIndex = indexOn(full, OFFLINE_BIBLE_TRANSLATIONS);
  const fullBuild = await timeMs(() => fullIndex.rebuild());
  const rows = (full.sqlite.prepare('SELECT COUNT(*) AS n FROM bible_fts').get() as { n: number })
    .n;

  console.log(`build, kjv (${texts.size / OFFLINE_BIBLE_TRANSLATIONS.length} files):`);
  console.log(`  the index's build:       ${perBook.toFixed(0)} ms`);
  console.log(
    `  one insert per verse:    ${perVerse.toFixed(0)} ms (${(perVerse / perBook).toFixed(1)}x)`,
  );
  console.log(
    `build, all ${OFFLINE_BIBLE_TRANSLATIONS.length} translations: ${fullBuild.toFixed(0)} ms, ${rows} rows`,
  );

  full.sqlite.exec(
    'CREATE TABLE plain AS SELECT rowid AS id, text, translation, book, chapter, verse, reference FROM bible_fts ORDER BY rowid',
  );
  console.log(`search, median of ${ROUNDS} (index | LIKE scan of the same rows):`);
  for (const [query, translation] of QUERIES) {
    const words = query.split(' ');
    // LIKE with one pattern per word, all required, like the index's phrases.
    const scan = full.sqlite.prepare(
      `SELECT * FROM plain WHERE translation = ? AND ${words.map(() => 'text LIKE ?').join(' AND ')} ORDER BY id LIMIT 40`,
    );
    const hits = (await fullIndex.search(query, translation)).hits.length;
    const scanned = scan.all(translation, ...words.map((word) => `%${word}%`)).length;
    const indexed = await medianMs(() => fullIndex.search(query, translation));
    const baseline = await medianMs(() =>
      scan.all(translation, ...words.map((word) => `%${word}%`)),
    );
    console.log(
      `  ${JSON.stringify(query).padEnd(22)} ${translation}: ${indexed.toFixed(2)} ms (${hits} hits) | ${baseline.toFixed(2)} ms (${scanned} rows)`,
    );
  }
} finally {
  for (const db of [oneBookStatements, oneVerseStatements, full]) db.close();
  rmSync(folder, { recursive: true, force: true });
}
