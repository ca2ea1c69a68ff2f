// The full-text index built from the shipped book files into a real SQLite database made
// by the shipped migrations.

import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { getMeta, setMeta } from '../../../core/db';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../../core/db/testing/sqlite-database';
import { BIBLE_BOOKS } from '../books';
import { pageIndexBuilder } from '../testing/page-index-build';
import { SHIPPED_BIBLE_DIR } from '../testing/shipped-bible';
import { BIBLE_INDEX_STAMP, bibleIndexStamp } from './index-stamp';
import {
  createBibleTextIndex,
  type BibleIndexProgress,
  type BibleSearchHit,
  type BibleTextIndex,
} from './text-index';

function shippedText(translation: string, slug: string): string {
  return readFileSync(resolve(SHIPPED_BIBLE_DIR, translation, `${slug}.json`), 'utf8');
}

function shippedVerseCount(
  translation: string,
  slugs = BIBLE_BOOKS.map((book) => book.slug),
): number {
  return slugs.reduce(
    (total, slug) => total + (JSON.parse(shippedText(translation, slug)) as unknown[]).length,
    0,
  );
}

// The shipped books (or only some of them, the rest answering as not fetched), with a
// record of what was read and switches for the faults a packed file could have.
function shippedBooks(only?: readonly string[]) {
  const reads: string[] = [];
  const missing = new Set<string>();
  const damaged = new Set<string>();
  const loadBook = (translation: string, slug: string) => {
    const path = `${translation}/${slug}`;
    reads.push(path);
    if (missing.has(path) || (only !== undefined && !only.includes(slug)))
      return Promise.resolve(null);
    if (damaged.has(path)) return Promise.resolve(shippedText(translation, slug).slice(0, -40));
    return Promise.resolve(shippedText(translation, slug));
  };
  return { loadBook, reads, missing, damaged };
}

function indexOver(
  db: SqliteTestDatabase,
  books: ReturnType<typeof shippedBooks>,
  translations: string[],
) {
  return createBibleTextIndex({
    database: () => Promise.resolve(db.database),
    build: pageIndexBuilder(() => Promise.resolve(db.database), books.loadBook),
    translations,
  });
}

function rowCount(db: SqliteTestDatabase, translation?: string): number {
  const query = translation
    ? db.sqlite
        .prepare('SELECT COUNT(*) AS n FROM bible_fts WHERE translation = ?')
        .bind(translation)
    : db.sqlite.prepare('SELECT COUNT(*) AS n FROM bible_fts');
  return (query.get() as { n: number }).n;
}

const at = (hit: BibleSearchHit) => `${hit.book} ${hit.chapter}:${hit.verse}`;
const bookOrder = new Map(BIBLE_BOOKS.map((book, index) => [book.slug, index]));
const canonical = (a: BibleSearchHit, b: BibleSearchHit) =>
  (bookOrder.get(a.book)! - bookOrder.get(b.book)!) * 1e6 +
  (a.chapter - b.chapter) * 1e3 +
  (a.verse - b.verse);

const KJV_VERSES = shippedVerseCount('kjv');
const ASV_VERSES = shippedVerseCount('asv');
// A few books keep the many rebuilds below quick; the rest answer as not fetched.
const SOME_BOOKS = ['gen', 'psa', 'oba', 'jhn', 'rev'];
const SOME_VERSES = shippedVerseCount('kjv', SOME_BOOKS);

describe('searching an index of the shipped KJV and ASV', () => {
  let db: SqliteTestDatabase;
  let books: ReturnType<typeof shippedBooks>;
  let index: BibleTextIndex;
  const search = async (query: string, translation = 'kjv') =>
    (await index.search(query, translation)).hits;

  beforeAll(async () => {
    db = openMigratedDatabase();
    books = shippedBooks();
    index = indexOver(db, books, ['kjv', 'asv']);
    await index.ensure();
  }, 120_000);

  afterAll(() => db.close());

  it('holds every verse once, in build order, with its English reference, under the stamp', async () => {
    expect(rowCount(db, 'kjv')).toBe(KJV_VERSES);
    expect(rowCount(db, 'asv')).toBe(ASV_VERSES);
    expect(await getMeta('bible_fts_bundle', db.database)).toBe('desktop-v1:kjv,asv');
    const edges = db.sqlite
      .prepare(
        `SELECT translation, book, chapter, verse, reference, typeof(chapter) AS kind FROM bible_fts
         WHERE rowid IN ((SELECT MIN(rowid) FROM bible_fts), (SELECT MAX(rowid) FROM bible_fts)) ORDER BY rowid`,
      )
      .all();
    expect(edges).toEqual([
      {
        translation: 'kjv',
        book: 'gen',
        chapter: 1,
        verse: 1,
        reference: 'Genesis 1:1',
        kind: 'integer',
      },
      {
        translation: 'asv',
        book: 'rev',
        chapter: 22,
        verse: 21,
        reference: 'Revelation 22:21',
        kind: 'integer',
      },
    ]);
  });

  it('finds verses holding every word, in any order, whatever their case', async () => {
    const hits = await search('FAITH  grace');
    expect(hits.map(at)).toContain('eph 2:8');
    expect(hits.find((hit) => at(hit) === 'eph 2:8')).toEqual({
      translation: 'kjv',
      book: 'eph',
      chapter: 2,
      verse: 8,
      text: 'For by grace are ye saved through faith; and that not of yourselves: it is the gift of God:',
      reference: 'Ephesians 2:8',
    });
    for (const hit of hits) expect(hit.text).toMatch(/(?=.*\bgrace\b)(?=.*\bfaith\b)/i);
    expect([...hits].sort(canonical)).toEqual(hits);
  });

  it.each([
    ['typed quotes', '"grace" faith', 'grace faith'],
    ['trailing punctuation', 'grace, faith;', 'grace faith'],
    ['a straight apostrophe for a curly one', "ram's horn", 'ram’s horn'],
    ['stray lone quotes and dashes', 'grace " - faith', 'grace faith'],
  ])('treats %s like the plain words', async (_case, typed, plain) => {
    const hits = await search(typed);
    expect(hits.length).toBeGreaterThan(0);
    expect(hits).toEqual(await search(plain));
  });

  it('matches letters whatever their diacritics, both ways', async () => {
    expect(
      (await search('jairus', 'asv')).map((hit) => [at(hit), hit.text.match(/Ja.rus/)?.[0]]),
    ).toEqual([
      ['mrk 5:22', 'Jaïrus'],
      ['luk 8:41', 'Jairus'],
    ]);
    expect((await search('Jaïrus', 'kjv')).map(at)).toEqual(['mrk 5:22', 'luk 8:41']);
  });

  it('answers only the translation asked for, whatever its case, and nothing for one not shipped', async () => {
    const kjv = await search('so loved the world', 'kjv');
    expect(kjv.map(at)).toEqual(['jhn 3:16']);
    expect(await search('so loved the world', ' KJV ')).toEqual(kjv);
    expect((await search('so loved the world', 'asv')).map((hit) => hit.translation)).toEqual([
      'asv',
    ]);
    expect(await search('so loved the world', 'niv')).toEqual([]);
    expect(await search('so loved the world', '')).toEqual([]);
  });

  it('requires only the first eight words and the first 120 characters', async () => {
    expect((await search('God so loved the world that he gave zzqx')).map(at)).toEqual([
      'jhn 3:16',
    ]);
    expect(await search('God so loved the world that he zzqx gave')).toEqual([]);
    expect((await search(`loved ${' '.repeat(120)} zzqx`)).length).toBeGreaterThan(0);
    expect(await search(`loved ${' '.repeat(100)} zzqx`)).toEqual([]);
  });

  it('answers the first 40 matching verses in canonical order', async () => {
    const hits = await search('the');
    const expected = (JSON.parse(shippedText('kjv', 'gen')) as [number, number, string][])
      .filter(([, , text]) => /\bthe\b/i.test(text))
      .slice(0, 40)
      .map(([chapter, verse]) => `gen ${chapter}:${verse}`);
    expect(hits.map(at)).toEqual(expected);
  });

  it('keeps query syntax typed by the user from reaching the table', async () => {
    for (const typed of [
      'text:grace',
      'grace OR zzqx',
      'NEAR(grace faith)',
      "x'); DROP TABLE bible_fts; --",
      'gra*',
    ]) {
      await expect(search(typed)).resolves.toEqual(expect.any(Array));
    }
    expect(await search('grace OR zzqx')).toEqual([]);
    expect(await search('gra*')).toEqual(await search('gra'));
    expect(rowCount(db)).toBe(KJV_VERSES + ASV_VERSES);
  });

  it('drops rows of unknown books and names the verse of a row without a reference', async () => {
    const insert = db.sqlite.prepare(
      'INSERT INTO bible_fts (text, translation, book, chapter, verse, reference) VALUES (?, ?, ?, ?, ?, ?)',
    );
    insert.run('zzmarker one', 'kjv', 'xyz', 1, 1, 'Nowhere 1:1');
    insert.run('zzmarker two', 'kjv', 'jhn', 3, 17, '');
    expect(await search('zzmarker')).toEqual([
      {
        translation: 'kjv',
        book: 'jhn',
        chapter: 3,
        verse: 17,
        text: 'zzmarker two',
        reference: 'John 3:17',
      },
    ]);
    db.sqlite.prepare("DELETE FROM bible_fts WHERE text LIKE 'zzmarker%'").run();
  });

  it('never read a book again after the first build', () => {
    expect(books.reads.length).toBe(2 * BIBLE_BOOKS.length);
  });

  it('numbers the rows without gaps, so each translation is one run of row ids', () => {
    expect(
      db.sqlite
        .prepare(
          `SELECT translation, MIN(rowid) AS first, MAX(rowid) AS last, COUNT(*) AS n
           FROM bible_fts GROUP BY translation ORDER BY first`,
        )
        .all(),
    ).toEqual([
      { translation: 'kjv', first: 1, last: KJV_VERSES, n: KJV_VERSES },
      { translation: 'asv', first: KJV_VERSES + 1, last: KJV_VERSES + ASV_VERSES, n: ASV_VERSES },
    ]);
  });

  it('takes the runs the build stored in a window opened later, and looks for them only without', async () => {
    const opened = (queries: string[]) =>
      createBibleTextIndex({
        database: () =>
          Promise.resolve({
            select: (query, values) => {
              queries.push(query);
              return db.database.select(query, values);
            },
            execute: (query, values) => db.database.execute(query, values),
          }),
        build: () => Promise.reject(new Error('the index is whole: nothing to build')),
        translations: ['kjv', 'asv'],
      });
    const measuring = (queries: string[]) =>
      queries.some((query) => query.includes('DESC LIMIT 1'));
    const expected = (await search('only begotten', 'asv')).map(at);
    expect(expected).toContain('jhn 3:16');

    const queries: string[] = [];
    expect((await opened(queries).search('only begotten', 'asv')).hits.map(at)).toEqual(expected);
    expect(measuring(queries)).toBe(false);

    // An index an older build wrote has no runs stored (or ones of another stamp).
    const stored = await getMeta('bible_fts_runs', db.database);
    for (const runs of ['', '{"stamp":"desktop-v1:kjv","runs":[["asv",1,2]]}', '{"stamp":']) {
      await setMeta('bible_fts_runs', runs, db.database);
      queries.length = 0;
      expect((await opened(queries).search('only begotten', 'asv')).hits.map(at)).toEqual(expected);
      expect(measuring(queries)).toBe(true);
    }
    await setMeta('bible_fts_runs', stored!, db.database);
  });

  it('rebuilt over the full index, holds the same rows and finds the same verses', async () => {
    const before = await Promise.all([search('the', 'asv'), search('grace faith'), search('love')]);
    await setMeta('bible_fts_bundle', 'desktop-v0:kjv,asv', db.database);
    await index.ensure();
    expect(rowCount(db, 'kjv')).toBe(KJV_VERSES);
    expect(rowCount(db, 'asv')).toBe(ASV_VERSES);
    expect(
      await Promise.all([search('the', 'asv'), search('grace faith'), search('love')]),
    ).toEqual(before);
  });
});

describe('building the index when it is needed', { timeout: 60_000 }, () => {
  let db: SqliteTestDatabase;
  let books: ReturnType<typeof shippedBooks>;
  let index: BibleTextIndex;

  beforeEach(() => {
    db = openMigratedDatabase();
    books = shippedBooks(SOME_BOOKS);
    index = indexOver(db, books, ['kjv']);
  });

  afterEach(() => db.close());

  it.each(['', 'a', '   ', ' x ', '"'])(
    'answers no hits for %j without building',
    async (typed) => {
      expect(await index.search(typed, 'kjv')).toEqual({ hits: [] });
      expect(books.reads).toEqual([]);
      expect(await getMeta('bible_fts_bundle', db.database)).toBeNull();
    },
  );

  it('builds once for two searches started together', async () => {
    const [first, second] = await Promise.all([
      index.search('the', 'kjv'),
      index.search('lord', 'kjv'),
    ]);
    expect(books.reads.length).toBe(BIBLE_BOOKS.length);
    expect(rowCount(db)).toBe(SOME_VERSES);
    expect(first.hits.length).toBe(40);
    expect(second.hits.length).toBe(40);
  });

  it('tells how far a build has come, book file by book file, and that it ended', async () => {
    // The whole KJV, so the build takes several steps.
    index = indexOver(db, shippedBooks(), ['kjv']);
    const seen: (BibleIndexProgress | null)[] = [];
    const unsubscribe = index.subscribe(() => seen.push(index.progress()));
    expect(index.progress()).toBeNull();
    await index.search('grace', 'kjv');
    unsubscribe();
    expect(index.progress()).toBeNull();
    expect(seen.at(-1)).toBeNull();
    const during = seen.slice(0, -1).map((step) => step!.done);
    expect(during[0]).toBe(0);
    expect(during.at(-1)).toBe(BIBLE_BOOKS.length);
    expect(during.length).toBeGreaterThan(2);
    expect([...during].sort((a, b) => a - b)).toEqual(during);
    expect(seen.slice(0, -1).every((step) => step!.total === BIBLE_BOOKS.length)).toBe(true);
  });

  it('rebuilds, never doubling the rows, whenever the stored stamp is not its own', async () => {
    await index.ensure();
    for (const stored of ['desktop-v0:kjv', 'desktop-v1:kjv,asv', '']) {
      await setMeta('bible_fts_bundle', stored, db.database);
      books.reads.length = 0;
      await index.ensure();
      expect(books.reads.length).toBe(BIBLE_BOOKS.length);
      expect(rowCount(db)).toBe(SOME_VERSES);
      expect(await getMeta('bible_fts_bundle', db.database)).toBe('desktop-v1:kjv');
    }
    books.reads.length = 0;
    await index.ensure();
    expect(books.reads).toEqual([]);
  });

  it('answers from the rebuilt index, not the old rows, when the stamp changed since the last search', async () => {
    expect((await index.search('only begotten', 'kjv')).hits.length).toBeGreaterThan(0);
    // The window knows the run now; the rows it would match are gone and the stamp differs.
    db.sqlite.exec('DELETE FROM bible_fts');
    await setMeta('bible_fts_bundle', 'desktop-v0:kjv', db.database);
    const hits = (await index.search('only begotten', 'kjv')).hits.map(at);
    expect(hits).toContain('jhn 3:16');
    expect(rowCount(db)).toBe(SOME_VERSES);
  });

  it('writes the stamp over an index that lacks the books it could not fetch', async () => {
    books.missing.add('kjv/oba');
    books.missing.add('kjv/rev');
    await index.ensure();
    const lost = ['oba', 'rev'].reduce(
      (n, slug) => n + (JSON.parse(shippedText('kjv', slug)) as unknown[]).length,
      0,
    );
    expect(rowCount(db)).toBe(SOME_VERSES - lost);
    expect(await getMeta('bible_fts_bundle', db.database)).toBe('desktop-v1:kjv');
  });

  it('fails the waiting searches on a damaged book, keeps the old stamp, and starts over at the next search', async () => {
    await setMeta('bible_fts_bundle', 'desktop-v0:kjv', db.database);
    books.damaged.add('kjv/psa');
    const waiting = [index.search('grace', 'kjv'), index.search('faith', 'kjv')];
    for (const search of waiting)
      await expect(search).rejects.toThrow('The Bible text kjv/psa is damaged');
    // The books before the damaged one are in, and stay until the next attempt.
    expect(rowCount(db)).toBe(shippedVerseCount('kjv', ['gen']));
    expect(await getMeta('bible_fts_bundle', db.database)).toBe('desktop-v0:kjv');

    books.damaged.clear();
    const hits = (await index.search('so loved the world', 'kjv')).hits;
    expect(hits.map(at)).toEqual(['jhn 3:16']);
    expect(rowCount(db)).toBe(SOME_VERSES);
    expect(await getMeta('bible_fts_bundle', db.database)).toBe('desktop-v1:kjv');
  });

  it.each([
    ['not JSON', '[[1,1,"In the beginning"]', 'not valid JSON'],
    ['not an array', '{"1":"In the beginning"}', 'not a book file'],
    ['a pair instead of a triple', '[[1,1]]', 'not a book file'],
    ['verse 0', '[[1,0,"In the beginning"]]', 'not a book file'],
  ])('refuses a book file that is %s', async (_case, raw, message) => {
    const broken = createBibleTextIndex({
      database: () => Promise.resolve(db.database),
      build: pageIndexBuilder(
        () => Promise.resolve(db.database),
        () => Promise.resolve(raw),
      ),
      translations: ['kjv'],
    });
    await expect(broken.rebuild()).rejects.toThrow(
      `The Bible text kjv/gen is damaged: it is ${message}.`,
    );
    expect(await getMeta('bible_fts_bundle', db.database)).toBeNull();
  });

  it('answers no hits and builds nothing when the table is missing', async () => {
    db.sqlite.exec('DROP TABLE bible_fts');
    expect(await index.search('grace', 'kjv')).toEqual({ hits: [] });
    expect(books.reads).toEqual([]);
    expect(await getMeta('bible_fts_bundle', db.database)).toBeNull();
  });
});

describe('the stamp of this build', () => {
  it('names every translation that ships, in build order', () => {
    expect(BIBLE_INDEX_STAMP).toBe('desktop-v1:bsb,web,kjv,asv,ylt,dby,wbt,drc,adb');
    expect(bibleIndexStamp(['kjv', 'web'])).toBe('desktop-v1:kjv,web');
  });
});
