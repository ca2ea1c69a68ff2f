// Custom slide decks in the real host: a deck made from a template in the
// slides library, pictures added by paste and by drop, stored below media/
// by the host and shown again after a reload and in the audience window.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from './harness';
import { playDeckLive } from './slides-live';
import { inPage, until } from './shell';

let host: RunningHost;
let page: Page;
let deckId = '';

interface StoredScene {
  elements: { type: string; text?: string; image?: { path: string; src: string } }[];
}

function storedDeck(): { title: string; scenes: StoredScene[]; updated_at: string } {
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    const row = db
      .prepare('SELECT title, scenes, updated_at FROM slide_decks WHERE id = ?')
      .get(deckId) as {
      title: string;
      scenes: string;
      updated_at: string;
    };
    return { ...row, scenes: JSON.parse(row.scenes) as StoredScene[] };
  } finally {
    db.close();
  }
}

const itemCount = () => page.locator('[data-slot="stage-item"]').count();

// A real PNG drawn by the page, handed to a paste or a drop as a file.
const PICTURE = `const canvas = document.createElement('canvas');
  canvas.width = 64; canvas.height = 32;
  const g = canvas.getContext('2d'); g.fillStyle = '#ff0000'; g.fillRect(0, 0, 64, 32);
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  const data = new DataTransfer();
  data.items.add(new File([blob], 'red.png', { type: 'image/png' }));`;

beforeAll(async () => {
  host = await startHost();
  page = host.mainPage;
  await until(page, `document.querySelector('[data-screen]')`);
  await page.evaluate(() => {
    window.location.hash = '#/app/slides';
  });
  await until(page, `document.querySelector('[data-screen="SlidesPage"]')`);
});

afterAll(async () => {
  await host?.stop();
});

describe('slide decks', () => {
  it('creates a deck from the Sermon template with its name as the title', async () => {
    await until(page, `document.body.innerText.includes('Create your first slide deck')`);
    await page.getByRole('button', { name: 'From a template' }).click();
    const dialog = page.getByRole('dialog', { name: 'New slides' });
    await dialog.getByRole('button', { name: /Sermon point/ }).click();
    await dialog.getByRole('button', { name: 'Create and edit' }).click();
    await until(
      page,
      `document.querySelector('[data-screen="SlideDeckEditorPage"] [data-slot="slide-stage"]')`,
    );
    deckId = /#\/app\/slides\/([0-9a-f-]{36})/.exec(page.url())![1]!;
    expect(await page.getByLabel('Deck title').inputValue()).toBe('Sermon point');
    expect(await itemCount()).toBe(3);
    expect(storedDeck().title).toBe('Sermon point');
  });

  it('adds a pasted and a dropped picture, saves them below media/ and shows them after a reload', async () => {
    await inPage(
      page,
      `${PICTURE}
      window.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));`,
    );
    await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 4`);
    const stage = (await page.locator('[data-slot="stage-items"]').boundingBox())!;
    await inPage(
      page,
      `${PICTURE}
       const target = document.querySelector('[data-slot="slide-stage"]');
       const at = { clientX: arg.x, clientY: arg.y, bubbles: true, cancelable: true, dataTransfer: data };
       target.dispatchEvent(new DragEvent('dragover', at));
       target.dispatchEvent(new DragEvent('drop', at));`,
      { x: stage.x + stage.width * 0.25, y: stage.y + stage.height * 0.25 },
    );
    await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 5`);
    await page.keyboard.press('Control+s');
    await until(page, `document.querySelector('[role="status"]')?.textContent === 'Saved'`);

    const images = storedDeck().scenes[0]!.elements.filter((element) => element.type === 'image');
    expect(images).toHaveLength(2);
    for (const image of images) {
      expect(image.image!.src).toBe('');
      expect(image.image!.path).toMatch(
        new RegExp(`^00000000-0000-4000-8000-000000000001/${deckId}/s-[0-9a-f-]{36}\\.png$`),
      );
      expect(existsSync(join(host.dataDir, 'media', 'slides', image.image!.path))).toBe(true);
    }
    // The dropped picture is centred on the drop point, the pasted one on the stage.
    const dropped = storedDeck().scenes[0]!.elements[4] as unknown as { x: number; w: number };
    expect(dropped.x + dropped.w / 2).toBeCloseTo(25, 0);

    await page.reload();
    await until(
      page,
      `document.querySelectorAll('[data-slot="scene-element"] img, [data-slot="slide-stage"] img').length >= 2`,
    );
    await until(
      page,
      `[...document.querySelectorAll('[data-slot="slide-stage"] img')].filter((img) => img.complete && img.naturalWidth === 64).length === 2`,
    );
  });

  it('refuses a 31st item and a picture of the wrong type with their messages', async () => {
    for (let count = 5; count < 30; count++)
      await page.getByRole('button', { name: 'Text', exact: true }).click();
    await page.keyboard.press('Escape');
    await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 30`);
    await page.locator('main').click({ position: { x: 2, y: 2 } });
    await page.getByRole('button', { name: 'Text', exact: true }).click();
    await until(
      page,
      `document.querySelector('[role="status"]')?.textContent === 'A slide holds up to 30 items'`,
    );
    await inPage(
      page,
      `const data = new DataTransfer();
      data.items.add(new File(['x'], 'notes.txt', { type: 'text/plain' }));
      window.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));`,
    );
    await until(
      page,
      `document.querySelector('[role="status"]')?.textContent === 'Use a JPEG, PNG, WebP, or GIF image'`,
    );
  });

  it('restores unsaved work from the draft, and opens as saved after "Discard changes"', async () => {
    await page.reload();
    await until(page, `document.querySelector('[data-slot="slide-stage"]')`);
    // The 25 texts were never saved: the draft brings them back.
    expect(await itemCount()).toBe(30);
    await page.getByRole('link', { name: 'Back to slides' }).click();
    const prompt = page.getByRole('dialog', { name: 'Leave without saving?' });
    await prompt.getByRole('button', { name: 'Discard changes' }).click();
    await until(page, `document.querySelector('[data-screen="SlidesPage"]')`);
    await until(page, `document.body.innerText.includes('1 slide')`);
    await page.evaluate((id) => {
      window.location.hash = `#/app/slides/${id}`;
    }, deckId);
    await until(page, `document.querySelectorAll('[data-slot="stage-item"]').length === 5`);
  });

  it('shows the picture in the audience window when the deck is live', async () => {
    const output = await playDeckLive(host, deckId);
    await until(
      output,
      `[...document.querySelectorAll('img')].filter((img) => img.src.includes('/asset/') && img.complete && img.naturalWidth === 64).length === 2`,
      20_000,
    );
  });
});
