// The overlay editor in the real host: a text overlay added, dragged onto the
// safe margin and applied ends up in the live-state row of quarn.db.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { hostSql, until } from './shell';

const PAGE = 'e2e/fixtures/overlay-editor.html';
const PROGRAM_ID = '3b7e2d10-5c4a-4e8f-9a61-0d2c4b6e8f10';

interface LiveRow {
  overlays: string | null;
  overlays_rev: number;
  overlays_hidden: number;
  overlays_program_id: string | null;
  program_id: string | null;
}

let fixture: FixtureHost | undefined;
let host: RunningHost;
let page: Page;

const sql = <T>(query: string, values: unknown[] = []) => hostSql(host.mainPage)<T>(query, values);

async function liveRow(): Promise<LiveRow> {
  const rows = await sql<LiveRow>(
    `SELECT overlays, overlays_rev, overlays_hidden, overlays_program_id, program_id
       FROM present_live WHERE id = 1`,
  );
  return rows[0]!;
}

async function waitForRow(check: (row: LiveRow) => boolean): Promise<LiveRow> {
  const deadline = Date.now() + 10_000;
  for (;;) {
    const row = await liveRow();
    if (check(row)) return row;
    if (Date.now() > deadline) throw new Error(`live row never matched: ${JSON.stringify(row)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

beforeAll(async () => {
  fixture = await startFixtureHost([PAGE]);
  host = fixture.host;
  await until(host.mainPage, `document.querySelector('[data-screen]')`);
  await sql(
    `INSERT INTO programs (id, title, sync_dirty, created_at, updated_at)
     VALUES ($1, 'Sunday', 0, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')`,
    [PROGRAM_ID],
  );
  page = host.mainPage;
  await page.goto(`${host.bridgeOrigin}/${PAGE}?program=${PROGRAM_ID}`);
  await page.getByRole('button', { name: 'Overlays' }).click();
});

afterAll(async () => {
  await fixture?.stop();
});

describe('overlay editor', () => {
  it('snaps a dragged overlay to the 5 % margin and applies it to the live row', async () => {
    await page.getByRole('button', { name: 'Text', exact: true }).click();
    await page.getByLabel('Text', { exact: true }).fill('Welcome home');

    const frame = (await page.locator('[data-slot="overlay-stage-frame"]').boundingBox())!;
    const item = page.locator('[data-slot="overlay-stage-frame"] [data-kind="text"]');
    const box = (await item.boundingBox())!;
    const startX = box.x + box.width / 2;
    const startY = box.y + box.height / 2;
    // 1 % of the 800-px stage is 8 px: away by 15 %, then back to 0.6 % right of the margin.
    await page.mouse.move(startX, startY);
    await page.mouse.down();
    await page.mouse.move(startX + frame.width * 0.15, startY, { steps: 4 });
    await page.mouse.move(startX + frame.width * 0.006, startY, { steps: 4 });
    expect(
      await page.locator('[data-slot="overlay-guide"][data-axis="x"][data-at="5"]').count(),
    ).toBe(1);
    await page.mouse.up();
    expect(await page.locator('[data-slot="overlay-guide"]').count()).toBe(0);

    await page.getByRole('button', { name: 'Apply 1 change' }).click();
    const row = await waitForRow((r) => r.overlays_rev === 1);
    expect(row.overlays_program_id).toBe(PROGRAM_ID);
    expect(row.program_id).toBe(PROGRAM_ID);
    expect(row.overlays_hidden).toBe(0);
    const items = JSON.parse(row.overlays!) as Record<string, unknown>[];
    expect(items).toHaveLength(1);
    expect(items[0]).toMatchObject({ type: 'text', text: 'Welcome home', x: 5, y: 78 });
    await until(page, `document.body.textContent.includes('Draft matches screens')`);
  });

  it('hides the applied set on the screens without a new revision', async () => {
    await page.getByRole('button', { name: 'Hide on screens' }).click();
    const row = await waitForRow((r) => r.overlays_hidden === 1);
    expect(row.overlays_rev).toBe(1);
    expect(JSON.parse(row.overlays!)).toHaveLength(1);
  });
});
