// Bible phrase search in the real host, over the Bible texts embedded in the executable:
// the first search on a new database builds the index from every shipped book file, a
// build cut short by the end of the program is done again, completely, at the next
// search, and a finished index outlives a restart.
//
// No screen searches yet, so the search module is bundled here and run inside the main
// window on that page's own shell client (the served UI folder of QUARN_UI_DIR would
// hold no Bible texts).
import { readFileSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { SHIPPED_BIBLE_DIR } from '../library/bible/testing/shipped-bible';
import { OFFLINE_BIBLE_TRANSLATIONS } from '../library/bible/translations';
import { bundleSearchModule } from './bible-search-module';
import { startHost, type RunningHost } from './harness';
import { inPage, until } from './shell';

const BUILD_TIMEOUT_MS = 300_000;
const STAMP = `desktop-v1:${OFFLINE_BIBLE_TRANSLATIONS.join(',')}`;

// Every verse the program ships, counted from the very files the build embeds.
const SHIPPED_VERSES = OFFLINE_BIBLE_TRANSLATIONS.reduce(
  (total, translation) =>
    total +
    readdirSync(resolve(SHIPPED_BIBLE_DIR, translation)).reduce((n, file) => {
      const path = resolve(SHIPPED_BIBLE_DIR, translation, file);
      return n + (JSON.parse(readFileSync(path, 'utf8')) as unknown[]).length;
    }, 0),
  0,
);

let searchModule = '';
const appDataDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-bible-'));
let host: RunningHost | null = null;

async function sql<T>(page: Page, query: string, values: unknown[] = []): Promise<T[]> {
  return inPage<T[]>(
    page,
    `const db = await shell.invoke('db_uri');
     await shell.sqlLoad(db);
     return arg.select
       ? await shell.sqlSelect(db, arg.query, arg.values)
       : [await shell.sqlExecute(db, arg.query, arg.values)];`,
    { query, values, select: /^\s*SELECT/i.test(query) },
  );
}

async function indexState(page: Page): Promise<{ rows: number; stamp: string | null }> {
  const [counted] = await sql<{ n: number }>(page, 'SELECT COUNT(*) AS n FROM bible_fts');
  const stamp = await sql<{ value: string }>(
    page,
    "SELECT value FROM meta WHERE key = 'bible_fts_bundle'",
  );
  return { rows: counted?.n ?? 0, stamp: stamp[0]?.value ?? null };
}

async function openMainWindow(): Promise<Page> {
  host = await startHost({ appDataDir });
  const page = host.mainPage;
  await until(page, `document.querySelector('[data-screen]')`, 30_000);
  await inPage(page, `window.quarnPageShell = shell;`);
  await page.evaluate(searchModule);
  return page;
}

// Starts a search in the window without waiting for it; its outcome lands in
// window.searched.
async function startSearch(page: Page, query: string, translation: string): Promise<void> {
  await page.evaluate(
    `window.searched = null;
     quarnBibleSearch.searchBibleText(${JSON.stringify(query)}, ${JSON.stringify(translation)}).then(
       (result) => { window.searched = { hits: result.hits.map((hit) => hit.reference + ' ' + hit.text) }; },
       (error) => { window.searched = { failure: String(error) }; });
     undefined;`,
  );
}

async function search(page: Page, query: string, translation: string): Promise<string[]> {
  await startSearch(page, query, translation);
  await until(page, `window.searched !== null`, BUILD_TIMEOUT_MS);
  const outcome = await page.evaluate<{ hits?: string[]; failure?: string }>('window.searched');
  if (outcome.failure !== undefined) throw new Error(outcome.failure);
  return outcome.hits ?? [];
}

async function closeHost(how: 'kill' | 'stop'): Promise<void> {
  if (how === 'kill') await host?.kill();
  await host?.stop();
  host = null;
}

beforeAll(async () => {
  searchModule = await bundleSearchModule();
});

afterAll(async () => {
  await host?.stop();
  rmSync(appDataDir, { recursive: true, force: true });
});

describe('Bible phrase search', () => {
  it(
    'builds the index again, completely, after a first build was cut short by the end of the program',
    async () => {
      let page = await openMainWindow();
      expect(await indexState(page)).toEqual({ rows: 0, stamp: null });
      await startSearch(page, 'so loved the world', 'kjv');
      // The first book is in: end the program the hard way, mid-build.
      while ((await indexState(page)).rows === 0) await new Promise((done) => setTimeout(done, 20));
      await closeHost('kill');

      page = await openMainWindow();
      const cut = await indexState(page);
      expect(cut.stamp).toBeNull();
      expect(cut.rows).toBeGreaterThan(0);
      expect(cut.rows).toBeLessThan(SHIPPED_VERSES);

      const started = Date.now();
      expect(await search(page, 'so loved the world', 'KJV')).toEqual([
        'John 3:16 For God so loved the world, that he gave his only begotten Son, that whosoever believeth in him should not perish, but have everlasting life.',
      ]);
      console.log(
        `full index build in the real host: ${Date.now() - started} ms for ${SHIPPED_VERSES} verses`,
      );
      expect(await indexState(page)).toEqual({ rows: SHIPPED_VERSES, stamp: STAMP });
    },
    2 * BUILD_TIMEOUT_MS,
  );

  it(
    'keeps the finished index across a restart and searches every shipped translation',
    async () => {
      let page = host!.mainPage;
      await sql(
        page,
        `INSERT INTO bible_fts (text, translation, book, chapter, verse, reference)
         VALUES ('zzmarker kept across restarts', 'kjv', 'gen', 1, 1, 'Genesis 1:1')`,
      );
      await closeHost('stop');

      page = await openMainWindow();
      // Had the index been built again, the marker row would be gone.
      expect(await search(page, 'zzmarker', 'kjv')).toEqual([
        'Genesis 1:1 zzmarker kept across restarts',
      ]);

      const tagalog = await search(page, 'pagsinta sanglibutan', 'adb');
      expect(tagalog[0]).toMatch(
        /^John 3:16 Sapagka't gayon na lamang ang pagsinta ng Dios sa sanglibutan/,
      );
      for (const translation of OFFLINE_BIBLE_TRANSLATIONS) {
        const started = Date.now();
        const hits = await search(page, 'Jerusalem', translation);
        console.log(`search "Jerusalem" in ${translation}: ${Date.now() - started} ms`);
        expect(hits.length, translation).toBe(40);
        expect(hits[0], translation).toMatch(/^Joshua 10:1 /);
      }
      expect(await search(page, 'so loved the world', 'niv')).toEqual([]);
    },
    BUILD_TIMEOUT_MS,
  );
});
