// Cloud sync end to end in the real host, against a loopback stand-in for the
// sync backend: a UI built with the backend settings pointed at it, and the
// host in test mode admitting it in connect-src. Signing in through the
// sidebar button stores the session in the host's sign-in store (a private
// file, replaced by rename); a restart on the same data folder restores it,
// and a sync run then pushes a song added while the host was down.
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { STUB_ANON_KEY, type BackendStub } from '../sync/testing/backend-stub';
import { MEMBER, WORKSPACE, startWorkspaceStub } from '../sync/testing/signed-in-engine';
import { startHost, type RunningHost } from './harness';
import { until } from './shell';

const uiDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-sync-ui-'));
const appDataDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-sync-data-'));
const songId = randomUUID();
let stub: BackendStub;
let host: RunningHost | undefined;
let page: Page;

const button = () => page.locator('aside button[data-sync-phase]');

async function start(): Promise<void> {
  host = await startHost({
    appDataDir,
    env: { QUARN_UI_DIR: uiDir, QUARN_TEST_CONNECT_SRC: stub.url },
  });
  page = host.mainPage;
  await page.setViewportSize({ width: 1280, height: 800 });
  await until(page, `document.querySelector('aside button[data-sync-phase]') !== null`, 30_000);
  await until(page, `!document.querySelector('aside button[data-sync-phase]').disabled`, 30_000);
}

// Opens the signed-in menu of the sync button and returns its label text.
async function openMenu(): Promise<string> {
  await button().click();
  const menu = page.getByRole('menu');
  await menu.waitFor();
  return (await menu.textContent()) ?? '';
}

const credentialFolder = () => join(host!.dataDir, 'credentials');

beforeAll(async () => {
  stub = await startWorkspaceStub();
  execFileSync(
    'node_modules/.bin/vite',
    ['build', '--outDir', uiDir, '--emptyOutDir', '--logLevel', 'error'],
    {
      env: {
        ...process.env,
        VITE_QUARN_SUPABASE_URL: stub.url,
        VITE_QUARN_SUPABASE_ANON_KEY: STUB_ANON_KEY,
      },
      stdio: 'inherit',
    },
  );
  await start();
}, 180_000);

afterAll(async () => {
  await host?.stop();
  await stub?.stop();
  rmSync(uiDir, { recursive: true, force: true });
  rmSync(appDataDir, { recursive: true, force: true });
});

describe('the cloud sync road', () => {
  it('signs in and chooses the workspace through the sync button', async () => {
    await button().click();
    const dialog = page.getByRole('dialog', { name: 'Sign in to Quarn' });
    await dialog.waitFor();
    await dialog.getByLabel('Email').fill(MEMBER.email);
    await dialog.getByLabel('Password').fill(MEMBER.password);
    await dialog.getByRole('button', { name: 'Continue' }).click();

    const chooser = page.getByRole('dialog', { name: 'Choose a workspace' });
    await chooser.waitFor({ timeout: 15_000 });
    await chooser.getByRole('button', { name: /Grace Church/ }).click();
    await until(page, `document.querySelector('[role="dialog"]') === null`, 15_000);
    expect(stub.paths()).toContain('POST /auth/v1/token?grant_type=password');
    await until(
      page,
      `['synced', 'idle'].includes(document.querySelector('aside button[data-sync-phase]').dataset.syncPhase)`,
      30_000,
    );
    const menu = await openMenu();
    expect(menu).toContain('Grace Church');
    expect(menu).toContain(MEMBER.email);
    await page.keyboard.press('Escape');
  });

  it("keeps the session in the host's sign-in store: a private file, written by rename", () => {
    const files = readdirSync(credentialFolder());
    // A temporary copy left beside the file would mean it was written in place.
    expect(files).toHaveLength(1);
    const file = join(credentialFolder(), files[0]!);
    expect(statSync(file).mode & 0o777).toBe(0o600);
    const stored = readFileSync(file, 'utf8');
    expect(stored).toContain(MEMBER.userId);
    expect(stored).toMatch(/refresh-\d+/);
    expect(stored).not.toContain(MEMBER.password);
  });

  it('restores the session after a restart and pushes a song on a sync run', async () => {
    await host!.stop();
    host = undefined;

    // A song added to the library while the host was down.
    const now = new Date().toISOString();
    const db = new Database(join(appDataDir, 'Quarn', 'quarn.db'), { fileMustExist: true });
    try {
      db.prepare(
        `INSERT INTO songs (id, title, artist, lyrics, created_at, updated_at)
         VALUES (?, 'Harbour Light', 'Evening Choir', 'Shine on the water', ?, ?)`,
      ).run(songId, now, now);
    } finally {
      db.close();
    }
    stub.requests.length = 0;

    await start();
    expect(stub.paths()).toContain('POST /auth/v1/token?grant_type=refresh_token');
    expect(stub.paths()).not.toContain('POST /auth/v1/token?grant_type=password');
    const menu = await openMenu();
    expect(menu).toContain('Grace Church');
    expect(menu).toContain(MEMBER.email);

    await page.getByRole('menuitem', { name: 'Sync now' }).click();
    await until(
      page,
      `document.querySelector('aside button[data-sync-phase]').dataset.syncPhase === 'synced'`,
      30_000,
    );
    const pushed = stub.data.entities.filter(
      (row) => row.workspace_id === WORKSPACE && row.entity_type === 'song',
    );
    expect(pushed.map((row) => row.entity_id)).toContain(songId);
    const song = pushed.find((row) => row.entity_id === songId)!;
    expect(JSON.stringify(song.payload)).toContain('Harbour Light');
  });
});
