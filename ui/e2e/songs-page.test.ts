// The songs library page in the real host: a song added through the page's
// own lookup and the new-song wizard lands in the list and in quarn.db, and
// is still there after a reload.
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type RunningHost, shippedUiEnv, startHost } from './harness';
import { openScreen, until } from './shell';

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
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    return db
      .prepare(
        'SELECT title, lyrics, theme_id, tempo, sync_dirty FROM songs WHERE deleted_at IS NULL',
      )
      .all() as StoredSong[];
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
    await wizard.getByRole('button', { name: 'Continue' }).click();
    await wizard.getByLabel('Lyrics').fill('Morning has broken\nLike the first morning');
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

    await page.reload();
    await until(page, `document.querySelectorAll('ul[aria-label="Songs"] > li').length === 1`);
    expect(await rowTitles()).toEqual(['Morning Hymn']);
  });
});
