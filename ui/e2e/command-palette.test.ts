// The command palette and the donation dialog on the real main page: opened
// with Ctrl+K, a screen, a song of the library, a Bible verse and the audience
// window reached from it; the dialog's built-in picture served by the host.
import { randomUUID } from 'node:crypto';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type RunningHost, shippedUiEnv, startHost } from './harness';
import { until } from './shell';

let host: RunningHost;
let page: Page;

const palette = () => page.getByRole('dialog', { name: 'Command palette' });
const field = () => page.getByPlaceholder('Search songs, lyrics, or type a command');
const screenShown = (name: string) =>
  until(page, `document.querySelector('[data-screen="${name}"]') !== null`, 30_000);

async function runFromPalette(query: string, row: string | RegExp): Promise<void> {
  await page.keyboard.press('Control+k');
  await palette().waitFor();
  expect(await field().evaluate((input) => input === document.activeElement)).toBe(true);
  await page.keyboard.type(query);
  const option = palette().getByRole('option', { name: row });
  await option.waitFor();
  // Select the wanted row by the keyboard, as an operator would.
  for (let n = 0; n < 20; n += 1) {
    if ((await option.getAttribute('aria-selected')) === 'true') break;
    await page.keyboard.press('ArrowDown');
  }
  expect(await option.getAttribute('aria-selected')).toBe('true');
  await page.keyboard.press('Enter');
  await palette().waitFor({ state: 'detached' });
}

beforeAll(async () => {
  host = await startHost({ env: shippedUiEnv() });
  page = host.mainPage;
  await screenShown('ProgramsPage');

  // A song in the library before the page fills its warm cache.
  const now = new Date().toISOString();
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    db.prepare(
      `INSERT INTO songs (id, title, artist, lyrics, created_at, updated_at)
       VALUES (?, 'Sunset Psalm', 'Harbour Choir', 'Evening falls', ?, ?)`,
    ).run(randomUUID(), now, now);
  } finally {
    db.close();
  }
  await page.reload();
  await screenShown('ProgramsPage');
}, 60_000);

afterAll(async () => {
  await host?.stop();
});

describe('the command palette', () => {
  it('jumps to a screen, to the songs and back from a Bible verse', async () => {
    await runFromPalette('settings', 'Go to Settings');
    await until(page, `location.hash === '#/app/settings'`);
    await screenShown('DesktopSettingsPage');

    await runFromPalette('sunset', /Sunset Psalm.*Harbour Choir/);
    await until(page, `location.hash === '#/app/songs'`);
    // A lyric line only the host's search index finds: the warm cache holds no lyrics.
    await runFromPalette('evening falls', /Sunset Psalm.*Harbour Choir/);
    await until(page, `location.hash === '#/app/songs'`);

    // The first search builds the Bible index from the shipped books.
    await page.keyboard.press('Control+k');
    await palette().waitFor();
    await page.keyboard.type('shepherd');
    const verse = palette()
      .getByRole('option', { name: /\d+:\d+/ })
      .first();
    await verse.waitFor({ timeout: 120_000 });
    await verse.click();
    await until(page, `location.hash === '#/app'`);
    expect(await palette().count()).toBe(0);
  }, 180_000);

  it('opens the audience output', async () => {
    await runFromPalette('audience', 'Open audience output');
    const output = await host.waitForPage('/output-desktop.html', 30_000);
    expect(output.url()).toBe(`${host.bridgeOrigin}/output-desktop.html`);
  }, 60_000);

  it('closes on Escape', async () => {
    await page.keyboard.press('Control+k');
    await palette().waitFor();
    await page.keyboard.press('Escape');
    await palette().waitFor({ state: 'detached' });
  });
});

describe('the donation dialog', () => {
  it('shows the built-in QR picture when the maker site cannot be reached', async () => {
    await page.getByRole('button', { name: 'Donate' }).first().click();
    const dialog = page.getByRole('dialog', { name: 'Support Quarn' });
    await dialog.getByRole('button', { name: 'GCash' }).click();
    const picture = page.getByRole('img', { name: /GCash QR code to donate to Quarn/ });
    await until(
      page,
      `[...document.querySelectorAll('img')].some((img) => img.alt.startsWith('GCash QR') && img.complete && img.naturalWidth === 689)`,
      30_000,
    );
    expect(await picture.getAttribute('src')).toMatch(/^\/assets\/donate-qr.*\.jpg$/);
    await page.keyboard.press('Escape');
    await dialog.getByRole('group', { name: 'Donation options' }).waitFor();
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
  });
});
