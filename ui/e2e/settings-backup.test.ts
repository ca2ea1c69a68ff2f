// The settings page's backup section in the real host: an export through the
// save dialog (answered by the dialog test hook) reports the archive's real
// size, a cancelled dialog says so, and importing the exported archive stages
// it for the next start.
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type RunningHost, shippedUiEnv, startHost } from './harness';
import { openScreen, until } from './shell';

const work = mkdtempSync(join(tmpdir(), 'quarn-e2e-settings-backup-'));
const answers = join(work, 'dialog-answers.txt');
const archive = join(work, 'from-settings.quarn.zip');
const notZip = join(work, 'notes.zip');

let host: RunningHost;
let page: Page;

const statusText = () =>
  page.evaluate(
    () =>
      document.querySelector('section[aria-label="Backup"] [role="status"]')?.textContent ?? null,
  );

async function statusBecomes(expected: (text: string | null) => boolean): Promise<string | null> {
  for (let i = 0; i < 150; i++) {
    const text = await statusText();
    if (expected(text)) return text;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return statusText();
}

beforeAll(async () => {
  writeFileSync(answers, `path ${archive}\ncancel\n`);
  writeFileSync(notZip, 'only some text, no archive');
  host = await startHost({
    env: {
      QUARN_TEST_DIALOG_ANSWERS: answers,
      ...shippedUiEnv(),
    },
  });
  page = host.mainPage;
  await until(page, `document.querySelector('[data-screen]')`);
  await openScreen(page, '#/app/settings', 'DesktopSettingsPage');
});

afterAll(async () => {
  await host?.stop();
  rmSync(work, { recursive: true, force: true });
});

describe('backup section in the real host', () => {
  it('exports through the save dialog and shows the size of the written archive', async () => {
    const section = page.locator('section[aria-label="Backup"]');
    await section.getByRole('button', { name: 'Export backup' }).click();
    const shown = await statusBecomes((text) => text?.startsWith('Backup saved') ?? false);

    expect(existsSync(archive)).toBe(true);
    const kilobytes = Math.round(readFileSync(archive).length / 1024);
    expect(shown).toBe(`Backup saved (${kilobytes} KB).`);
    const dialogs = readFileSync(`${answers}.log`, 'utf8');
    expect(dialogs).toContain('Export Quarn backup');
  });

  it('shows the host text when the dialog is cancelled', async () => {
    const section = page.locator('section[aria-label="Backup"]');
    await section.getByRole('button', { name: 'Export backup' }).click();
    expect(await statusBecomes((text) => text === 'Export cancelled.')).toBe('Export cancelled.');
  });

  it('stages the exported archive, and refuses a file that is no archive', async () => {
    const input = page.locator('section[aria-label="Backup"] input[type="file"]');
    await input.setInputFiles(notZip);
    const refused = await statusBecomes((text) => text !== null && text !== 'Export cancelled.');
    expect(refused).not.toBeNull();
    expect(refused).not.toContain('Backup staged');
    expect(existsSync(join(host.dataDir, 'pending-restore.json'))).toBe(false);

    await input.setInputFiles(archive);
    const staged =
      'Backup staged. Quit Quarn completely and open it again to finish importing. Auto-backups in your data folder are kept.';
    expect(await statusBecomes((text) => text === staged)).toBe(staged);
    expect(readFileSync(join(host.dataDir, 'pending-restore.json'), 'utf8')).toBe('{"version":1}');
  });
});
