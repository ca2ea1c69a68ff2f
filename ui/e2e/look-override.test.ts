// The program look override panel in the real host: what the panel shows and
// what reaches the programs row in quarn.db.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { hostSql, until } from './shell';

const PAGE = 'e2e/fixtures/look-override.html';
const PROGRAM_ID = '6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b';

interface OverrideRow {
  tempo_override: number | null;
  override_enabled: number;
  font_size_override: string | null;
  custom_font_px: number | null;
  theme_override_id: string | null;
  updated_at: string;
  sync_dirty: number;
}

let fixture: FixtureHost | undefined;
let host: RunningHost;
let page: Page;

const sql = <T>(query: string, values: unknown[] = []) => hostSql(host.mainPage)<T>(query, values);

async function overrideRow(): Promise<OverrideRow> {
  const rows = await sql<OverrideRow>(
    `SELECT tempo_override, override_enabled, font_size_override, custom_font_px,
            theme_override_id, updated_at, sync_dirty FROM programs WHERE id = $1`,
    [PROGRAM_ID],
  );
  return rows[0]!;
}

const saves = () => page.evaluate(() => Number(document.querySelector('main')?.dataset.saves));

async function typeTempo(text: string): Promise<void> {
  const field = page.getByRole('spinbutton', { name: 'Program tempo override in BPM' });
  await field.fill(text);
  await field.press('Enter');
}

beforeAll(async () => {
  fixture = await startFixtureHost([PAGE]);
  host = fixture.host;
  await until(host.mainPage, `document.querySelector('[data-screen]')`);
  await sql(
    `INSERT INTO programs (id, title, override_enabled, tempo_override, sync_dirty, created_at, updated_at)
     VALUES ($1, 'Sunday', 1, 100, 0, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')`,
    [PROGRAM_ID],
  );
  page = host.mainPage;
  await page.goto(`${host.bridgeOrigin}/${PAGE}?program=${PROGRAM_ID}`);
  await page.getByRole('switch', { name: 'Advanced look options' }).click();
});

afterAll(async () => {
  await fixture?.stop();
});

describe('look override panel', () => {
  it('shows the stored tempo and puts it back after an out-of-range one, storing nothing', async () => {
    const field = page.getByRole('spinbutton', { name: 'Program tempo override in BPM' });
    expect(await field.inputValue()).toBe('100');
    const before = await overrideRow();

    for (const typed of ['20', '301', '96.5']) {
      await typeTempo(typed);
      expect(await field.inputValue()).toBe('100');
    }
    expect(await saves()).toBe(0);
    expect(await overrideRow()).toEqual(before);
  });

  it('saves a valid tempo to the program row and marks it for sync', async () => {
    await typeTempo('120');
    await until(page, `document.querySelector('main')?.dataset.saves === '1'`);
    const row = await overrideRow();
    expect(row).toMatchObject({ tempo_override: 120, override_enabled: 1, sync_dirty: 1 });
    expect(row.updated_at > '2026-01-01T00:00:00.000Z').toBe(true);
    expect(
      await page.getByRole('spinbutton', { name: 'Program tempo override in BPM' }).inputValue(),
    ).toBe('120');
  });

  it('clears the tempo with an empty field, and chooses a theme from the program theme menu', async () => {
    await typeTempo('');
    await until(page, `document.querySelector('main')?.dataset.saves === '2'`);
    expect((await overrideRow()).tempo_override).toBeNull();

    await page.getByRole('button', { name: /^Theme for this program: Off$/ }).click();
    await expect(page.getByRole('menuitem', { name: 'Navy' }).isVisible()).resolves.toBe(true);
    await page.getByRole('menuitem', { name: 'Navy' }).click();
    await until(page, `document.querySelector('main')?.dataset.saves === '3'`);
    expect((await overrideRow()).theme_override_id).toBe('theme-navy');
    expect(
      await page.getByRole('button', { name: 'Navy', exact: true }).getAttribute('aria-pressed'),
    ).toBe('true');
  });
});
