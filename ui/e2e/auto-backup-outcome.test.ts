// A failed automatic backup in the real host: the host records the outcome,
// the app shell shows a notice with what to do and the backup section says
// why; once the cause is gone the next start's backup clears both.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { type RunningHost, shippedUiEnv, startHost } from './harness';
import { until } from './shell';

const appData = mkdtempSync(join(tmpdir(), 'quarn-e2e-auto-backup-'));
const dataDir = join(appData, 'Quarn');
let host: RunningHost | undefined;

afterAll(async () => {
  await host?.stop();
  rmSync(appData, { recursive: true, force: true });
});

async function start(): Promise<Page> {
  host = await startHost({
    appDataDir: appData,
    env: shippedUiEnv(),
  });
  const page = host.mainPage;
  await until(page, `document.querySelector('[data-screen]')`, 30_000);
  return page;
}

// The shell reads the outcome again whenever its window comes to the front.
async function untilOutcomeShown(page: Page, expression: string): Promise<void> {
  for (let i = 0; i < 100; i++) {
    if (await page.evaluate(expression)) return;
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await new Promise((resolve) => setTimeout(resolve, 150));
  }
  throw new Error(`not shown: ${expression}`);
}

describe('automatic backup outcome in the real host', () => {
  it('shows a failure in the shell and the backup section, and clears it after a good backup', async () => {
    mkdirSync(dataDir, { recursive: true });
    // A file where the backups folder belongs: the start's backup cannot be made.
    writeFileSync(join(dataDir, 'backups'), 'in the way');
    let page = await start();

    await untilOutcomeShown(
      page,
      `document.querySelector('[data-shell-part="auto-backup-notice"]') !== null`,
    );
    const notice = page.locator('[data-shell-part="auto-backup-notice"]');
    expect(await notice.getAttribute('role')).toBe('alert');
    const noticeText = (await notice.textContent()) ?? '';
    expect(noticeText).toContain('The last automatic backup failed');
    expect(noticeText).toContain('Not a directory (os error 20)');
    expect(noticeText).toContain('"Export backup" in the backup settings');

    await notice.getByRole('link', { name: 'Backup settings' }).click();
    await until(page, `document.querySelector('[data-screen="DesktopSettingsPage"]') !== null`);
    const sectionAlert = page.locator('section[aria-label="Backup"] [role="alert"]');
    await sectionAlert.waitFor();
    expect(await sectionAlert.textContent()).toContain('Not a directory (os error 20)');

    const failed = JSON.parse(
      readFileSync(join(dataDir, 'auto-backup-status.json'), 'utf8'),
    ) as Record<string, unknown>;
    expect(failed).toMatchObject({
      ok: false,
      error: 'Not a directory (os error 20)',
      archive: null,
    });

    await host!.stop();
    host = undefined;
    rmSync(join(dataDir, 'backups'));
    page = await start();
    await page.evaluate(() => {
      window.location.hash = '#/app/settings';
    });
    await untilOutcomeShown(
      page,
      `document.querySelector('[data-auto-backup="ok"]')?.textContent?.startsWith('Last automatic backup: ') === true`,
    );
    // The notice may have read the old record before this start's backup ended.
    await untilOutcomeShown(
      page,
      `document.querySelector('[data-shell-part="auto-backup-notice"]') === null`,
    );
    const succeeded = JSON.parse(
      readFileSync(join(dataDir, 'auto-backup-status.json'), 'utf8'),
    ) as Record<string, unknown>;
    expect(succeeded).toMatchObject({ ok: true, error: null });
    expect(succeeded.archive).toMatch(/^auto-\d+\.quarn\.zip$/);
  });
});
