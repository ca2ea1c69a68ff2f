// The live operations in the real host: a publish goes through the page's
// repositories, the bridge and the SQL plug-in into quarn.db, and the phone's
// read-only live route serves the snapshot it stored. The host runs inside a
// private network namespace so the clicker can bind its fixed port.
import { rmSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildFixtureUi } from './fixture-ui';
import { startHostInNetns, type NamespacedHost } from './netns-host';
import { inPage, until } from './shell';

const PAGE = 'e2e/fixtures/live-operations.html';
const CLICKER_PORT = 17890;
const CLIENT_ID = 'deck-e2e-client';

interface LiveRow {
  program_id: string | null;
  song_index: number;
  slide_index: number;
  blackout: number;
  present_snapshot: string;
}

interface PhoneLive {
  blackout: boolean | null;
  lines: string[] | null;
  title: string | null;
  updatedAt: string | null;
}

let uiDir = '';
let host: NamespacedHost;
let page: Page;
let programId = '';
let presentToken = '';

// Runs a body with the fixture page's repositories and live functions in scope.
function inFixture<T>(body: string, arg: unknown = null): Promise<T> {
  return page.evaluate<T>(
    `(async (arg) => { const { repositories, live } = window.__quarnLive; ${body} })(${JSON.stringify(arg)})`,
  );
}

async function sql<T>(query: string, values: unknown[] = []): Promise<T[]> {
  return inPage<T[]>(
    page,
    `const db = await shell.invoke('db_uri');
     await shell.sqlLoad(db);
     return await shell.sqlSelect(db, arg.query, arg.values);`,
    { query, values },
  );
}

async function liveRow(): Promise<LiveRow> {
  const rows = await sql<LiveRow>(
    'SELECT program_id, song_index, slide_index, blackout, present_snapshot FROM present_live WHERE id = 1',
  );
  return rows[0]!;
}

async function metaValue(key: string): Promise<string | null> {
  const rows = await sql<{ value: string }>('SELECT value FROM meta WHERE key = $1', [key]);
  return rows[0]?.value ?? null;
}

function publish(fields: Record<string, unknown> = {}): Promise<unknown> {
  return inFixture(`return live.publishPresentLiveFn({ data: arg });`, {
    programId,
    songIndex: 0,
    slideIndex: 0,
    blackout: false,
    clientId: CLIENT_ID,
    ...fields,
  });
}

async function phoneLive(): Promise<{ status: number; body: PhoneLive | null }> {
  const reply = await host.requestInside(CLICKER_PORT, 'GET', `/api/present/${presentToken}/live`, {
    Host: `127.0.0.1:${CLICKER_PORT}`,
  });
  return {
    status: reply.status,
    body: reply.status === 200 ? (JSON.parse(reply.body) as PhoneLive) : null,
  };
}

async function openFixture(): Promise<void> {
  const origin = new URL(page.url()).origin;
  await page.goto(`${origin}/${PAGE}`);
  await until(page, `document.body.dataset.ready === 'true'`);
}

beforeAll(async () => {
  uiDir = await buildFixtureUi([PAGE]);
  // The namespaced launcher passes this process's environment to the host.
  process.env.QUARN_UI_DIR = uiDir;
  host = await startHostInNetns({ insidePorts: [CLICKER_PORT] });
  page = host.mainPage;
  await until(page, 'window.__QUARN_SHELL__ !== undefined');
  await openFixture();
  programId = await inFixture<string>(
    `const { id } = await repositories.programs.create({ title: 'Sunday', scheduledOn: null });
     const song = await repositories.songs.create({
       title: 'Amazing Grace',
       lyrics: 'Amazing grace how sweet the sound\\nThat saved a wretch like me\\n\\nI once was lost\\nBut now am found',
     });
     await repositories.programs.addSong({ programId: id, songId: song.id });
     return id;`,
  );
  const status = await inPage<{ running: boolean; present_token: string | null }>(
    page,
    `return shell.invoke('start_clicker_server', { deckOwned: false });`,
  );
  presentToken = status.present_token ?? '';
}, 120_000);

afterAll(async () => {
  if (host) {
    await inPage(page, `return shell.invoke('stop_clicker_server', { deckOnly: false });`).catch(
      () => {},
    );
    await host.stop();
  }
  delete process.env.QUARN_UI_DIR;
  if (uiDir) rmSync(uiDir, { recursive: true, force: true });
});

describe('live state in the real host', () => {
  it('stores the snapshot of a publish in quarn.db, and the phone route serves it', async () => {
    expect(await publish()).toEqual({ ok: true, runClock: true });

    const row = await liveRow();
    expect(row).toMatchObject({
      program_id: programId,
      song_index: 0,
      slide_index: 0,
      blackout: 0,
    });
    const snapshot = JSON.parse(row.present_snapshot) as Record<string, unknown>;
    expect(Object.keys(snapshot)).toEqual(['updatedAt', 'blackout', 'title', 'lines']);
    expect(snapshot).toMatchObject({
      blackout: false,
      title: 'Amazing Grace',
      lines: ['Amazing grace how sweet the sound', 'That saved a wretch like me'],
    });

    expect(presentToken).not.toBe('');
    expect(await phoneLive()).toEqual({
      status: 200,
      body: {
        blackout: false,
        lines: ['Amazing grace how sweet the sound', 'That saved a wretch like me'],
        title: 'Amazing Grace',
        updatedAt: snapshot.updatedAt,
      },
    });
  });

  it('moves the stored position on a phone step and rebuilds the snapshot at the next publish', async () => {
    const before = await liveRow();

    expect(
      await inFixture(`return live.stepPresentLiveFn({ data: arg });`, {
        programId,
        direction: 'next',
        clientId: 'lan-clicker',
      }),
    ).toEqual({ ok: true });

    expect(await liveRow()).toEqual({ ...before, slide_index: 1 });
    await publish({ slideIndex: 1 });
    expect((await phoneLive()).body).toMatchObject({
      title: 'Amazing Grace',
      lines: ['I once was lost', 'But now am found'],
    });
  });

  it('gives phones only the blackout while blacked out', async () => {
    await publish({ slideIndex: 1, blackout: true });

    const { body } = await phoneLive();
    expect(body).toMatchObject({ blackout: true, lines: null, title: null });
    expect(JSON.parse((await liveRow()).present_snapshot)).toEqual({
      updatedAt: body?.updatedAt,
      blackout: true,
    });
  });

  it('offers the last position to a deck opened after a crash, until the offer is settled', async () => {
    // A new page in the same window after a crash: nothing wrote the clean exit.
    await openFixture();
    expect(await metaValue('desktop_clean_exit')).toBe('0');

    const deck = await inFixture<{ active: boolean; recoveryOffer: unknown }>(
      `return live.getDeckLiveFn({ data: { programId: arg } });`,
      programId,
    );
    expect(deck).toMatchObject({
      active: true,
      recoveryOffer: { songIndex: 0, slideIndex: 1, savedAt: expect.any(String) as unknown },
    });

    expect(await inFixture(`return live.clearPresentRecoveryFn();`)).toEqual({ ok: true });
    expect(await metaValue('present_recovery')).toBe('');
    expect(await metaValue('desktop_clean_exit')).toBe('1');
    const settled = await inFixture<{ recoveryOffer: unknown }>(
      `return live.getDeckLiveFn({ data: { programId: arg } });`,
      programId,
    );
    expect(settled.recoveryOffer).toBeNull();
  });
});
