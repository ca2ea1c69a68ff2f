// The themes page and theme editor in the real host: a theme made and then
// edited in the operator window lands in quarn.db as typed.
import Database from 'better-sqlite3';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type RunningHost, shippedUiEnv, startHost } from './harness';
import { until } from './shell';

const SCREEN = (name: string) => `document.querySelector('[data-screen="${name}"]') !== null`;

interface ThemeRow {
  id: string;
  title: string;
  background: string;
  custom_color: string | null;
  font_size: string;
  custom_font_px: number | null;
  text_case: string;
  is_default: number;
  sync_dirty: number;
}

const appData = mkdtempSync(join(tmpdir(), 'quarn-e2e-themes-'));
let host: RunningHost;
let page: Page;

// Read beside the host, straight from its database file.
function userThemes(): ThemeRow[] {
  const db = new Database(join(host.dataDir, 'quarn.db'), { readonly: true, fileMustExist: true });
  try {
    return db
      .prepare(
        `SELECT id, title, background, custom_color, font_size, custom_font_px, text_case,
                is_default, sync_dirty
         FROM themes WHERE is_default = 0 AND deleted_at IS NULL ORDER BY created_at`,
      )
      .all() as ThemeRow[];
  } finally {
    db.close();
  }
}

async function waitForRows(check: (rows: ThemeRow[]) => boolean): Promise<ThemeRow[]> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const rows = userThemes();
    if (check(rows)) return rows;
    if (Date.now() > deadline) throw new Error(`themes never matched: ${JSON.stringify(rows)}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

const choice = (group: string, label: string) =>
  page.getByRole('group', { name: group }).getByRole('button', { name: label, exact: true });

beforeAll(async () => {
  host = await startHost({
    appDataDir: appData,
    env: shippedUiEnv(),
  });
  page = host.mainPage;
  await page.setViewportSize({ width: 1600, height: 1000 });
  await until(page, SCREEN('ProgramsPage'), 30_000);
});
afterAll(async () => {
  await host?.stop();
  rmSync(appData, { recursive: true, force: true });
});

describe('themes in the operator window', () => {
  it('creates a theme, edits it, and both saves reach quarn.db', async () => {
    await page
      .getByRole('navigation', { name: 'Library', exact: true })
      .getByRole('link', { name: 'Themes' })
      .click();
    await until(page, SCREEN('ThemesPage'));
    const grid = page.getByRole('list', { name: 'Themes' });
    await grid.getByRole('link', { name: 'Navy' }).waitFor();
    expect(await grid.getByRole('link').count()).toBe(3);

    await page.getByRole('link', { name: 'New theme' }).click();
    await until(page, SCREEN('ThemeEditorPage'));
    const title = page.getByLabel('Theme name');
    expect(await title.inputValue()).toBe('Untitled theme');
    await title.fill('Evening worship');
    await choice('Background', 'Custom').click();
    await page.getByRole('textbox', { name: 'Custom color (hex)' }).fill('2A4B6C');
    await choice('Letter case', 'UPPERCASE').click();
    // The preview stage takes the edited look at once.
    const stage = page.locator('[data-slot="lyric-stage"]');
    expect(await stage.getAttribute('class')).toContain('quarn-bg-custom');
    expect(await stage.getAttribute('style')).toContain('--quarn-custom: #2a4b6c');
    await page.getByRole('button', { name: 'Save', exact: true }).click();

    await until(page, `/^#\\/app\\/themes\\/[0-9a-f-]{36}$/.test(location.hash)`);
    const [created] = await waitForRows((rows) => rows.length === 1);
    expect(created).toMatchObject({
      title: 'Evening worship',
      background: 'custom',
      custom_color: '#2a4b6c',
      text_case: 'uppercase',
      is_default: 0,
      sync_dirty: 1,
    });
    expect(new URL(page.url()).hash).toBe(`#/app/themes/${created!.id}`);
    await page.getByText('Theme saved').first().waitFor();

    // A second save of the same theme updates its row in place.
    await choice('Lyric size', 'Custom').click();
    const size = page.getByRole('spinbutton', { name: 'Custom size (px)' });
    expect(await size.inputValue()).toBe('72');
    await size.fill('96');
    await page.getByLabel('Theme name').fill('Evening worship large');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    const [edited] = await waitForRows((rows) => rows[0]?.font_size === 'custom');
    expect(edited).toMatchObject({
      id: created!.id,
      title: 'Evening worship large',
      font_size: 'custom',
      custom_font_px: 96,
      custom_color: '#2a4b6c',
    });
    expect(userThemes()).toHaveLength(1);

    // Back on the list, the edited theme has its card.
    await page.getByRole('link', { name: 'Back to themes' }).click();
    await until(page, SCREEN('ThemesPage'));
    await page
      .getByRole('list', { name: 'Themes' })
      .getByRole('link', { name: 'Evening worship large' })
      .waitFor();
  });

  it('holds back leaving with unsaved edits until the operator decides', async () => {
    await page.getByRole('list', { name: 'Themes' }).getByRole('link', { name: 'Mist' }).click();
    await until(page, SCREEN('ThemeEditorPage'));
    await page.getByRole('button', { name: 'Save as copy' }).waitFor();
    await choice('Weight', 'Bold').click();
    await page.getByRole('form', { name: 'Theme' }).getByRole('link', { name: 'Themes' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Save changes to Mist?').waitFor();
    await dialog.getByRole('button', { name: 'Keep editing' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect(new URL(page.url()).hash).toBe('#/app/themes/theme-mist');

    await page.getByRole('form', { name: 'Theme' }).getByRole('link', { name: 'Themes' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Discard' }).click();
    await until(page, SCREEN('ThemesPage'));
    expect(userThemes()).toHaveLength(1);
  });
});
