// The songs library page in the real host: a song added through the page's
// own lookup and the new-song wizard lands in the list and in quarn.db, and
// is still there after a reload.
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type RunningHost, shippedUiEnv, startHost } from './harness';
import { hostSql, openScreen, until } from './shell';

let host: RunningHost;
let page: Page;

interface StoredSong {
  title: string;
  lyrics: string;
  theme_id: string | null;
  tempo: number | null;
  sync_dirty: number;
}

// Read beside the host, straight from the file it writes.
function storedSongs(): StoredSong[] {
  return readStored(
    'SELECT title, lyrics, theme_id, tempo, sync_dirty FROM songs WHERE deleted_at IS NULL',
  ) as StoredSong[];
}

function readStored(query: string): unknown[] {
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    return db.prepare(query).all();
  } finally {
    db.close();
  }
}

const rowTitles = () =>
  page.evaluate(() =>
    [...document.querySelectorAll('ul[aria-label="Songs"] > li')].map((li) =>
      li.getAttribute('aria-label'),
    ),
  );

interface BlurCover {
  /** Points around the dialog's box that no blurring band covers. */
  bare: number;
  /** Points inside the box's content that a band covers: a change there redraws its blur. */
  overContent: number;
}

// Samples the window every 20 px once the dialog stands: the slight blur must lie all
// around the box and never over what changes inside it (the box's 24 px padding in).
function blurCover(): Promise<BlurCover> {
  return page.evaluate(async () => {
    const box = document.querySelector('[data-slot="dialog-content"]')!;
    await Promise.all(box.getAnimations({ subtree: true }).map((a) => a.finished));
    const bands = [...document.querySelectorAll('[data-slot="dialog-blur"] > *')]
      .filter((band) => getComputedStyle(band).backdropFilter.includes('blur'))
      .map((band) => band.getBoundingClientRect());
    const b = box.getBoundingClientRect();
    const within = (r: DOMRect, x: number, y: number, inset = 0) =>
      x >= r.left + inset && x < r.right - inset && y >= r.top + inset && y < r.bottom - inset;
    let bare = 0;
    let overContent = 0;
    for (let x = 1; x < window.innerWidth; x += 20)
      for (let y = 1; y < window.innerHeight; y += 20) {
        const covered = bands.some((band) => within(band, x, y));
        if (!within(b, x, y) && !covered) bare += 1;
        if (within(b, x, y, 24) && covered) overContent += 1;
      }
    return { bare, overContent };
  });
}

beforeAll(async () => {
  host = await startHost({ env: shippedUiEnv() });
  page = host.mainPage;
  await until(page, `document.querySelector('[data-screen]')`);
  await openScreen(page, '#/app/songs', 'SongsPage');
});

afterAll(async () => {
  await host?.stop();
});

describe('songs page', () => {
  it('adds a song typed in by hand and finds it in quarn.db', async () => {
    await until(page, `document.body.innerText.includes('No songs yet')`);
    const lookup = page.getByRole('region', { name: 'Find lyrics online' });
    await lookup.getByRole('combobox', { name: 'Search songs' }).fill('Morning Hymn');
    await lookup.getByRole('button', { name: 'Search' }).click();
    // Online or not, the lookup always offers the way to type the song in.
    await lookup
      .getByRole('button', { name: 'Add song manually' })
      .first()
      .click({ timeout: 30000 });

    const wizard = page.getByRole('dialog', { name: 'New song' });
    expect(await wizard.getByLabel('Title').inputValue()).toBe('Morning Hymn');
    expect(await blurCover()).toEqual({ bare: 0, overContent: 0 });
    await wizard.getByRole('button', { name: 'Continue' }).click();
    await wizard.getByLabel('Lyrics').fill('Morning has broken\nLike the first morning');
    // The second step is wider: the blur follows the box.
    expect(await blurCover()).toEqual({ bare: 0, overContent: 0 });
    await wizard.getByLabel('Tempo').fill('76');
    await wizard.getByRole('button', { name: 'Save song' }).click();

    await until(page, `!document.querySelector('[role="dialog"]')`);
    expect(await rowTitles()).toEqual(['Morning Hymn']);
    expect(storedSongs()).toEqual([
      {
        title: 'Morning Hymn',
        lyrics: 'Morning has broken\nLike the first morning',
        theme_id: 'theme-void',
        tempo: 76,
        sync_dirty: 1,
      },
    ]);
    // The host's SQLite stored the song's search sets with it: a short key reads them.
    expect(
      readStored(
        `SELECT g.singles IS NOT NULL AS stored, g.pairs_m IS NOT NULL AS pairs
         FROM song_grams g JOIN songs s ON s.rowid = g.song_rowid`,
      ),
    ).toEqual([{ stored: 1, pairs: 1 }]);

    await page.reload();
    await until(page, `document.querySelectorAll('ul[aria-label="Songs"] > li').length === 1`);
    expect(await rowTitles()).toEqual(['Morning Hymn']);

    // A library upgraded to the search sets has none yet: a short key still finds the
    // song, and the host's database then holds its sets again.
    const sql = hostSql(page);
    await sql('UPDATE song_grams SET singles = NULL, pairs_m = NULL');
    await page.locator('#desktop-songs-search').fill('mo');
    await until(page, `document.querySelectorAll('ul[aria-label="Songs"] > li').length === 1`);
    const filled = () =>
      sql<{ n: number }>('SELECT COUNT(*) AS n FROM song_grams WHERE singles IS NOT NULL');
    for (let tries = 0; tries < 50 && (await filled())[0]?.n !== 1; tries += 1)
      await new Promise((resolve) => setTimeout(resolve, 100));
    expect(await filled()).toEqual([{ n: 1 }]);
  });

  it('keeps the blur on a dialog opened again while it was leaving', async () => {
    await page.evaluate(async () => {
      const newSong = () =>
        [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'New song')!;
      newSong().click();
      const frame = () => new Promise((done) => requestAnimationFrame(() => done(null)));
      while (!document.querySelector('[role="dialog"]')) await frame();
      await new Promise((done) => setTimeout(done, 300));
      document.activeElement!.dispatchEvent(
        new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }),
      );
      await frame();
      // Its exit takes 150 ms: the same dialog comes back before it has gone.
      newSong().click();
    });
    await page.getByRole('dialog', { name: 'New song' }).waitFor();
    expect(await blurCover()).toEqual({ bare: 0, overContent: 0 });
    await page.keyboard.press('Escape');
    await until(page, `!document.querySelector('[role="dialog"]')`);
  });
});
