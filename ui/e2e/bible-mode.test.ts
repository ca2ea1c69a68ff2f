// Bible mode in the real host's Chromium, reading the shipped Bible files the host serves:
// on a new library, phrase search shows the host's index build as it runs and then finds
// verses; a typed reference is previewed on its stage and goes live with the Send button.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { until } from './shell';

const PAGE = 'e2e/fixtures/bible-mode.html';
// The first build writes every shipped translation; generous for a loaded machine.
const BUILD_TIMEOUT_MS = 240_000;

let fixture: FixtureHost | undefined;
let host: RunningHost;
let page: Page;
const pageErrors: string[] = [];

interface Sent {
  reference: string;
  translation: string;
  lyrics: string;
}

const sent = () =>
  page.evaluate(() => JSON.parse(document.getElementById('sent')!.textContent) as Sent[]);

beforeAll(async () => {
  fixture = await startFixtureHost([PAGE]);
  host = fixture.host;
  page = host.mainPage;
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  // Every text the index note shows, from the first moment of the page, so a build that
  // ends quickly is seen as surely as a slow one.
  await page.addInitScript(() => {
    const seen: string[] = [];
    (window as unknown as { indexNotes: string[] }).indexNotes = seen;
    new MutationObserver(() => {
      for (const note of document.querySelectorAll('[role="status"]')) {
        const text = note.textContent ?? '';
        if (text.startsWith('Preparing Bible search') && seen.at(-1) !== text) seen.push(text);
      }
    }).observe(document, { childList: true, subtree: true, characterData: true });
  });
  await page.goto(`${host.bridgeOrigin}/${PAGE}`);
  await until(page, `document.querySelector('[data-screen="bible-mode"]')`);
});

afterAll(async () => {
  await fixture?.stop();
});

describe('Bible mode', () => {
  it(
    'shows the first index build as it runs, then finds a phrase',
    async () => {
      // The mode starts the build as it opens; phrase search at once, before it can end.
      await page.keyboard.press('Control+f');
      const box = page.getByRole('textbox', { name: 'Search phrase in Bible…' });
      await box.fill('so loved the world');
      await until(
        page,
        `[...document.querySelectorAll('[aria-label="Search hits"] button')].some((b) => b.textContent.startsWith('jhn 3:16'))`,
        BUILD_TIMEOUT_MS,
      );
      const notes = await page.evaluate(
        () => (window as unknown as { indexNotes: string[] }).indexNotes,
      );
      expect(notes.length).toBeGreaterThan(0);
      expect(notes[0]).toMatch(/^Preparing Bible search… \d+%$/);
      // Once the index is whole the note is gone.
      expect(
        await page.locator('[role="status"]', { hasText: 'Preparing Bible search' }).count(),
      ).toBe(0);
      await page.keyboard.press('Control+f');
    },
    BUILD_TIMEOUT_MS + 30_000,
  );

  it('previews a typed reference and sends it live', async () => {
    const box = page.getByRole('combobox', { name: 'Bible reference' });
    await box.fill('John 3:16');
    await until(
      page,
      `document.querySelector('[aria-label="Preview"] [data-slot="bible-live-stage"]')?.textContent.includes('loved the world')`,
    );
    const previewText = await page
      .locator('[aria-label="Preview"] [data-slot="bible-live-stage"]')
      .textContent();
    expect(previewText).toContain('John 3:16');
    expect(await page.getByText('Not on screen yet').isVisible()).toBe(true);
    expect(await sent()).toEqual([]);

    await page.getByRole('button', { name: 'Send live (F5)' }).click();
    await until(
      page,
      `document.querySelector('[aria-label="Live"] [data-slot="bible-live-stage"]')?.textContent.includes('loved the world')`,
    );
    const [passage, ...rest] = await sent();
    expect(rest).toEqual([]);
    expect(passage).toMatchObject({ reference: 'John 3:16', translation: 'bsb' });
    expect(passage?.lyrics).toContain('For God so loved the world');
    expect(pageErrors).toEqual([]);
  });
});
