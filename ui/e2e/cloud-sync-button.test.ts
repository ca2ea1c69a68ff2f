// The sync button in the real host's sidebar: it renders with its status and
// opens the sign-in dialog, which in a build without a backend says so.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type RunningHost, shippedUiEnv, startHost } from './harness';
import { until } from './shell';

let host: RunningHost;
let page: Page;

beforeAll(async () => {
  host = await startHost({ env: shippedUiEnv() });
  page = host.mainPage;
  await page.setViewportSize({ width: 1280, height: 800 });
  await until(page, `document.querySelector('aside button[data-sync-phase]') !== null`, 30_000);
});

afterAll(async () => {
  await host?.stop();
});

describe('the sync button', () => {
  it('sits in the sidebar with its status and opens the sign-in dialog', async () => {
    const button = page.locator('aside button[data-sync-phase]');
    await until(page, `!document.querySelector('aside button[data-sync-phase]').disabled`);
    expect((await button.textContent())?.replace(/\s+/g, ' ')).toBe('Sync· Not synced yet');
    await button.click();
    const dialog = page.getByRole('dialog', { name: 'Sign in to Quarn' });
    await dialog.waitFor();
    expect(await dialog.getByRole('alert').textContent()).toBe(
      'Cloud sync is not available in this build. Install the latest Quarn for Linux from quarn.app/download.',
    );
    expect(await dialog.getByLabel('Email').getAttribute('autocomplete')).toBe('username');
    await page.keyboard.press('Escape');
    await until(page, `document.querySelector('[role="dialog"]') === null`);
  });

  it('also stands in the top bar', async () => {
    expect(await page.locator('[data-shell-part="top-bar"] button[data-sync-phase]').count()).toBe(
      1,
    );
  });
});
