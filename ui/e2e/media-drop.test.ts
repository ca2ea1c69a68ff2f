// Files dropped on the main window reach the media import through the real
// host: the drag comes from the test's own DevTools session, as a user's drag
// from the file manager would, and the host reads the paths from Chromium.
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type RunningHost, shippedUiEnv, startHost } from './harness';
import { inPage, openScreen, until } from './shell';

const work = mkdtempSync(join(tmpdir(), 'quarn-e2e-media-drop-'));
// A 1×1 PNG, so the media page's card must really decode the copy.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNg+M/wHwAEBgIApD5fRAAAAABJRU5ErkJggg==',
  'base64',
);
const UUID_FOLDER = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\//;

interface Imported {
  relativePath: string;
  fileName: string;
  mimeType: string;
}

function fixtureFile(name: string, bytes: Buffer | string): string {
  const path = join(work, name);
  writeFileSync(path, bytes);
  return path;
}

// dragEnter, dragOver and drop at one point of the page, carrying the files.
async function dropFiles(page: Page, files: string[]): Promise<void> {
  const session = await page.context().newCDPSession(page);
  try {
    const data = { items: [], files, dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop'] as const) {
      await session.send('Input.dispatchDragEvent', { type, x: 200, y: 200, data });
    }
  } finally {
    await session.detach();
  }
}

const heardDrops = (page: Page) =>
  page.evaluate(() => (window as unknown as { heardDrops: number }).heardDrops);

let host: RunningHost;
let page: Page;

beforeAll(async () => {
  host = await startHost({ env: shippedUiEnv() });
  page = host.mainPage;
  await until(page, `document.querySelector('[data-screen]')`);
});

afterAll(async () => {
  await host?.stop();
  rmSync(work, { recursive: true, force: true });
});

describe('files dropped on the main window', () => {
  it('are announced once and imported into media/<uuid>/, only the real drop counting', async () => {
    await inPage(
      page,
      `window.heardDrops = 0;
       await shell.listen('quarn-media-file-drop', (event) => {
         if (event.payload === null) window.heardDrops += 1;
       });`,
    );

    // The page's own attempts first: a drop event it dispatches itself, and a
    // call of the host's binding by name. Neither may leave a path behind.
    const forged = await page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File(['x'], 'forged.png', { type: 'image/png' }));
      document.body.dispatchEvent(
        new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }),
      );
      return typeof (window as unknown as Record<string, unknown>).__quarnFileDropped;
    });
    expect(forged).toBe('undefined');

    const photo = fixtureFile('Dropped Photo.png', PNG);
    const notes = fixtureFile('notes.txt', 'not media');
    await dropFiles(page, [photo, notes]);
    await until(page, `window.heardDrops === 1`);

    const imported = await inPage<Imported[]>(
      page,
      `return await shell.invoke('import_dropped_media_files');`,
    );
    expect(imported).toHaveLength(1);
    const [item] = imported;
    expect(item!.fileName).toBe('Dropped Photo.png');
    expect(item!.mimeType).toBe('image/png');
    expect(item!.relativePath).toMatch(UUID_FOLDER);
    expect(item!.relativePath.endsWith('/Dropped Photo.png')).toBe(true);
    const media = join(host.dataDir, 'media');
    expect(readdirSync(media)).toEqual([item!.relativePath.split('/')[0]]);
    expect(readFileSync(join(media, item!.relativePath)).equals(PNG)).toBe(true);

    // Each dropped file is handed out once; the window still shows the app.
    expect(await inPage(page, `return await shell.invoke('import_dropped_media_files');`)).toEqual(
      [],
    );
    expect(await heardDrops(page)).toBe(1);
    expect(new URL(page.url()).pathname).toBe('/index.html');
  });

  it('become cards on the media page', async () => {
    await openScreen(page, '#/app/media', 'MediaPage');
    await until(page, `document.body.innerText.includes('No media yet')`);

    await dropFiles(page, [fixtureFile('Sunrise.png', PNG)]);
    await until(
      page,
      `document.querySelector('ul[aria-label="Media"] > li[aria-label="Sunrise"]')`,
    );
    await until(page, `document.querySelector('li[aria-label="Sunrise"] img')?.naturalWidth === 1`);
    const rows = await inPage<{ title: string; relative_path: string }[]>(
      page,
      `const db = await shell.invoke('db_uri');
       await shell.sqlLoad(db);
       return shell.sqlSelect(db, 'SELECT title, relative_path FROM media_items WHERE deleted_at IS NULL');`,
    );
    expect(rows).toHaveLength(1);
    expect(rows[0]!.title).toBe('Sunrise');
    expect(rows[0]!.relative_path).toMatch(UUID_FOLDER);
  });
});
