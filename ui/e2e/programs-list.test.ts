// The programs list in the real host: a program created, renamed, duplicated
// and deleted through the page, each change read back from quarn.db by a
// connection of its own.
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type RunningHost, shippedUiEnv, startHost } from './harness';
import { until } from './shell';

interface ProgramRow {
  id: string;
  title: string;
  scheduled_on: string | null;
  deleted_at: string | null;
  sync_dirty: number;
}

let host: RunningHost;
let page: Page;

function programRows(): ProgramRow[] {
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    return db
      .prepare(
        'SELECT id, title, scheduled_on, deleted_at, sync_dirty FROM programs ORDER BY created_at',
      )
      .all() as ProgramRow[];
  } finally {
    db.close();
  }
}

function localDay(offsetDays: number): string {
  const now = new Date();
  const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offsetDays);
  const pad = (value: number) => String(value).padStart(2, '0');
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

const builderId = () => /^#\/app\/programs\/([0-9a-f-]{36})$/.exec(new URL(page.url()).hash)?.[1];

async function backToList(): Promise<void> {
  await page.evaluate(() => {
    window.location.hash = '#/app';
  });
  await until(
    page,
    `document.querySelector('[data-screen="ProgramsPage"] ul, [data-screen="ProgramsPage"] [role="alert"]') !== null`,
  );
}

async function chooseAction(title: string, action: string): Promise<void> {
  await page.getByRole('button', { name: `Actions for ${title}`, exact: true }).click();
  await page.getByRole('menuitem', { name: action }).click();
}

beforeAll(async () => {
  host = await startHost({ env: shippedUiEnv() });
  page = host.mainPage;
  await until(page, `document.querySelector('[data-screen="ProgramsPage"]') !== null`, 30_000);
});

afterAll(async () => {
  await host?.stop();
});

describe('the programs list', () => {
  it('creates, renames, duplicates and deletes a program, and the database follows', async () => {
    await page.getByText('No programs yet').waitFor();

    // Create: the builder of the new program opens.
    await page.getByRole('button', { name: 'New program' }).first().click();
    const create = page.getByRole('dialog', { name: 'New program' });
    await create.getByLabel('Title').fill('Easter Service');
    await create.getByLabel('Run date (optional)').fill(localDay(3));
    await create.getByRole('button', { name: 'Create' }).click();
    await until(page, `/^#\\/app\\/programs\\/[0-9a-f-]{36}$/.test(location.hash)`);
    const id = builderId();
    expect(programRows()).toEqual([
      {
        id,
        title: 'Easter Service',
        scheduled_on: localDay(3),
        deleted_at: null,
        sync_dirty: 1,
      },
    ]);

    await backToList();
    const upcoming = page.getByRole('region', { name: 'Upcoming' });
    await upcoming.getByText('Easter Service', { exact: true }).waitFor();
    await upcoming.getByText('Coming in 3 days').waitFor();
    await page.getByRole('button', { name: 'Play Easter Service (empty setlist)' }).waitFor();

    // Rename.
    await chooseAction('Easter Service', 'Rename');
    const rename = page.getByRole('dialog', { name: 'Rename program' });
    expect(await rename.getByLabel('Title').inputValue()).toBe('Easter Service');
    await rename.getByLabel('Title').fill('  Easter Sunday ');
    await rename.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Easter Sunday', { exact: true }).waitFor();
    expect(await rename.count()).toBe(0);
    expect(programRows()).toMatchObject([{ id, title: 'Easter Sunday', sync_dirty: 1 }]);

    // Duplicate: the copy's builder opens; the copy has no run date.
    await chooseAction('Easter Sunday', 'Duplicate');
    await until(page, `location.hash !== '#/app'`);
    const copy = builderId();
    expect(copy).toBeDefined();
    expect(copy).not.toBe(id);
    expect(programRows()).toMatchObject([
      { id, title: 'Easter Sunday', scheduled_on: localDay(3) },
      { id: copy, title: 'Easter Sunday copy', scheduled_on: null, deleted_at: null },
    ]);

    // Delete the copy after the question.
    await backToList();
    await page.getByRole('region', { name: 'No date' }).getByText('Easter Sunday copy').waitFor();
    await chooseAction('Easter Sunday copy', 'Delete');
    const question = page.getByRole('dialog', { name: 'Delete Easter Sunday copy?' });
    await question
      .getByText('This removes the setlist from this computer. Songs in your library stay saved.')
      .waitFor();
    await question.getByRole('button', { name: 'Delete' }).click();
    await until(
      page,
      `![...document.querySelectorAll('[data-screen="ProgramsPage"] li')].some((row) => row.textContent.includes('Easter Sunday copy'))`,
    );
    expect(await page.getByRole('region', { name: 'No date' }).count()).toBe(0);
    const rows = programRows();
    expect(rows.map((row) => [row.title, row.deleted_at === null])).toEqual([
      ['Easter Sunday', true],
      ['Easter Sunday copy', false],
    ]);
  });
});
