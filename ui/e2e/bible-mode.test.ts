// Bible mode in the real host's Chromium, reading the shipped Bible files the host serves:
// a typed reference is previewed on its stage and goes live with the Send button.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { until } from './shell';

const PAGE = 'e2e/fixtures/bible-mode.html';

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
  await page.goto(`${host.bridgeOrigin}/${PAGE}`);
  await until(page, `document.querySelector('[data-screen="bible-mode"]')`);
});

afterAll(async () => {
  await fixture?.stop();
});

describe('Bible mode', () => {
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
