// The media library page in the real host: files chosen in the "Import media"
// dialog (answered by the dialog test hook) become cards with their pictures
// served by the bridge, and a deleted card leaves its row marked and its file
// in the media folder.
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type RunningHost, shippedUiEnv, startHost } from './harness';
import { inPage, openScreen, until } from './shell';

const work = mkdtempSync(join(tmpdir(), 'quarn-e2e-media-page-'));
const answers = join(work, 'dialog-answers.txt');
// A 1×1 PNG, so the card's preview must really decode the copy.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNg+M/wHwAEBgIApD5fRAAAAABJRU5ErkJggg==',
  'base64',
);

interface MediaRow {
  title: string;
  kind: string;
  relative_path: string;
  mime_type: string;
  deleted_at: string | null;
  sync_dirty: number;
}

let host: RunningHost;
let page: Page;

async function mediaRows(): Promise<MediaRow[]> {
  return inPage<MediaRow[]>(
    page,
    `const db = await shell.invoke('db_uri');
     await shell.sqlLoad(db);
     return shell.sqlSelect(db, 'SELECT title, kind, relative_path, mime_type, deleted_at, sync_dirty FROM media_items ORDER BY title');`,
  );
}

const cardTitles = () =>
  page.evaluate(() =>
    [...document.querySelectorAll('ul[aria-label="Media"] > li')].map((li) =>
      li.getAttribute('aria-label'),
    ),
  );

const mediaTabCount = () =>
  page.evaluate(
    () =>
      document.querySelector('nav[aria-label="Library sections"] [data-section-count]')
        ?.textContent ?? null,
  );

beforeAll(async () => {
  // The video and audio files begin with an ISO media "ftyp" box, as the host checks.
  const ftyp = (tail: string) =>
    Buffer.concat([Buffer.from('\0\0\0\x18ftypisom', 'latin1'), Buffer.from(tail)]);
  const files = {
    'Sunrise.final.JPG': PNG,
    'intro.mp4': ftyp('not decoded'),
    'theme.m4a': ftyp('audio'),
  };
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(work, name), bytes);
  writeFileSync(
    answers,
    `paths ${Object.keys(files)
      .map((name) => join(work, name))
      .join('\t')}\n`,
  );
  host = await startHost({
    env: {
      QUARN_TEST_DIALOG_ANSWERS: answers,
      ...shippedUiEnv(),
    },
  });
  page = host.mainPage;
  await until(page, `document.querySelector('[data-screen]')`);
  await openScreen(page, '#/app/media', 'MediaPage');
});

afterAll(async () => {
  await host?.stop();
  rmSync(work, { recursive: true, force: true });
});

describe('media page', () => {
  it('starts empty and imports the files chosen in the dialog as cards', async () => {
    await until(page, `document.body.innerText.includes('No media yet')`);
    await page.getByRole('button', { name: 'Upload media' }).first().click();
    await until(page, `document.querySelectorAll('ul[aria-label="Media"] > li').length === 3`);

    expect((await cardTitles()).sort()).toEqual(['Sunrise.final', 'intro', 'theme']);
    expect(await mediaTabCount()).toBe('3');
    const rows = await mediaRows();
    expect(
      rows.map(({ title, kind, mime_type, sync_dirty }) => [title, kind, mime_type, sync_dirty]),
    ).toEqual([
      ['Sunrise.final', 'image', 'image/jpeg', 1],
      ['intro', 'video', 'video/mp4', 1],
      ['theme', 'audio', 'audio/mp4', 1],
    ]);

    // The picture is the copy in the media folder, loaded through the bridge.
    await until(
      page,
      `document.querySelector('li[aria-label="Sunrise.final"] img')?.naturalWidth === 1`,
    );
    expect(await page.locator('li[aria-label="intro"] img').count()).toBe(0);
  });

  it('deletes a card at once, keeps its file, and the list stays that way after a reload', async () => {
    await page.locator('li[aria-label="intro"]').getByRole('button', { name: 'Delete' }).click();
    await until(page, `!document.querySelector('li[aria-label="intro"]')`);
    expect(await mediaTabCount()).toBe('2');

    const intro = (await mediaRows()).find((row) => row.title === 'intro')!;
    expect(intro.deleted_at).not.toBeNull();
    expect(existsSync(join(host.dataDir, 'media', intro.relative_path))).toBe(true);

    await page.reload();
    await until(page, `document.querySelectorAll('ul[aria-label="Media"] > li').length === 2`);
    expect((await cardTitles()).sort()).toEqual(['Sunrise.final', 'theme']);
  });
});
