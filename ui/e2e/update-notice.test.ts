// The update notice in the app shell of the real host, against a loopback
// stand-in for the maker's web site: a UI built with the site setting
// pointed at it, and the host in test mode admitting it in connect-src.
// Shown in the top bar and the compact header, dismissed in one for both,
// and absent when the manifest has no newer version.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from './harness';
import { until } from './shell';

const uiDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-update-ui-'));
let site: Server;
let siteUrl = '';
let manifest: unknown = { version: '1.0.10' };
const requests: string[] = [];
let host: RunningHost;
let page: Page;

const notices = () => page.locator('[data-update-notice="top-bar"]');

// Reloads the page, waits until its notice has read the manifest again and
// the page has drawn two frames since, then checks that no notice is drawn.
async function reloadAndExpectNoNotice(): Promise<void> {
  const answered = page.waitForResponse((response) =>
    response.url().endsWith('/desktop/linux/latest.json'),
  );
  await page.reload();
  await (await answered).finished();
  await until(page, `document.querySelector('[data-screen]') !== null`, 30_000);
  await page.evaluate(
    () =>
      new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(() => drawn(null)))),
  );
  expect(await notices().count()).toBe(0);
}

beforeAll(async () => {
  site = createServer((request, response) => {
    requests.push(request.url ?? '');
    if (request.url !== '/desktop/linux/latest.json') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'content-type': 'application/json',
      'access-control-allow-origin': '*',
    });
    response.end(JSON.stringify(manifest));
  });
  await new Promise<void>((resolve) => site.listen(0, '127.0.0.1', resolve));
  siteUrl = `http://127.0.0.1:${(site.address() as AddressInfo).port}`;
  execFileSync(
    'node_modules/.bin/vite',
    ['build', '--outDir', uiDir, '--emptyOutDir', '--logLevel', 'error'],
    {
      env: { ...process.env, VITE_QUARN_PUBLIC_SITE_URL: siteUrl },
      stdio: 'inherit',
    },
  );
  host = await startHost({ env: { QUARN_UI_DIR: uiDir, QUARN_TEST_CONNECT_SRC: siteUrl } });
  page = host.mainPage;
  await page.setViewportSize({ width: 900, height: 800 });
  await until(page, `document.querySelector('[data-screen]') !== null`, 30_000);
});

afterAll(async () => {
  await host?.stop();
  await new Promise((resolve) => site?.close(resolve));
  rmSync(uiDir, { recursive: true, force: true });
});

describe('update notice in the app shell', () => {
  it('offers a newer version in the top bar and the compact header', async () => {
    await until(page, `document.querySelectorAll('[data-update-notice="top-bar"]').length === 2`);
    expect(requests).toContain('/desktop/linux/latest.json');
    for (const part of ['top-bar', 'compact-header']) {
      const notice = page.locator(`[data-shell-part="${part}"] [data-update-notice="top-bar"]`);
      expect(await notice.textContent()).toContain('New version available');
      await notice.getByRole('button', { name: 'Update now' }).waitFor();
      await notice.getByRole('button', { name: 'Download' }).waitFor();
    }
  });

  it('hides it in both places when dismissed, and keeps it dismissed after a reload', async () => {
    await page
      .locator('[data-shell-part="top-bar"]')
      .getByRole('button', { name: 'Dismiss update notice' })
      .click();
    await until(page, `document.querySelectorAll('[data-update-notice="top-bar"]').length === 0`);
    expect(await page.evaluate(() => localStorage.getItem('quarn-desktop-update-dismissed'))).toBe(
      '1.0.10',
    );
    await reloadAndExpectNoNotice();
  });

  it('shows nothing when the site has no newer version than this one', async () => {
    manifest = { version: '1.0.5' };
    await page.evaluate(() => localStorage.removeItem('quarn-desktop-update-dismissed'));
    await reloadAndExpectNoNotice();

    // The same page offers the next version again once it is published.
    manifest = { version: '1.1.0' };
    await page.evaluate(() => window.dispatchEvent(new Event('online')));
    await until(page, `document.querySelectorAll('[data-update-notice="top-bar"]').length === 2`);
  });
});
