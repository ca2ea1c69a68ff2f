// Settings, workspace and device id on a real migrated database; the page's
// client and its sign-in events against the loopback backend.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { openMigratedDatabase, type SqliteTestDatabase } from '../core/db/testing/sqlite-database';
import {
  clearSyncWorkspace,
  getOrCreateDeviceId,
  getSyncClient,
  getSyncWorkspaceId,
  getSyncWorkspaceName,
  isMainAppWindow,
  isSyncConfigured,
  loadSyncConfig,
  NO_SECURE_RANDOM,
  NOT_IN_MAIN_WINDOW,
  readSyncBuildConfig,
  resetSyncClient,
  setSyncWorkspace,
  type SyncSession,
} from './desktop-sync-supabase-client';
import { BackendStub, STUB_ANON_KEY } from './testing/backend-stub';

let db: SqliteTestDatabase;

beforeEach(() => {
  db = openMigratedDatabase();
});

afterEach(() => {
  db.close();
  resetSyncClient();
  vi.unstubAllGlobals();
});

function inWindow(label: string | null): void {
  vi.stubGlobal('window', {
    __QUARN_DESKTOP__: true,
    __QUARN_SHELL__: label === null ? undefined : { label, secret: 's', bridge: 'ws://x' },
  });
}

describe('build settings', () => {
  it.each([
    [
      'both present, trimmed',
      { supabaseUrl: ' https://p.supabase.co ', supabaseAnonKey: ' k ' },
      { supabaseUrl: 'https://p.supabase.co', supabaseAnonKey: 'k' },
      true,
    ],
    [
      'an empty key',
      { supabaseUrl: 'https://p.supabase.co', supabaseAnonKey: '' },
      { supabaseUrl: 'https://p.supabase.co' },
      false,
    ],
    [
      'a blank address',
      { supabaseUrl: '   ', supabaseAnonKey: 'k' },
      { supabaseAnonKey: 'k' },
      false,
    ],
    ['neither', {}, {}, false],
  ])('%s', async (_, built, read, configured) => {
    expect(readSyncBuildConfig(built)).toEqual(read);
    expect(isSyncConfigured(built)).toBe(configured);
    const config = await loadSyncConfig(built, db.database);
    expect(config === null).toBe(!configured);
  });

  it('carries the selected workspace, trimmed, and forgets it when cleared', async () => {
    const built = { supabaseUrl: 'https://p.supabase.co', supabaseAnonKey: 'k' };
    expect(await loadSyncConfig(built, db.database)).toEqual({ ...built, workspaceId: null });

    await setSyncWorkspace('  ws-1 ', ' Grace Church ', db.database);
    expect(await getSyncWorkspaceId(db.database)).toBe('ws-1');
    expect(await getSyncWorkspaceName(db.database)).toBe('Grace Church');
    expect((await loadSyncConfig(built, db.database))?.workspaceId).toBe('ws-1');

    await clearSyncWorkspace(db.database);
    const stored = db.sqlite
      .prepare("SELECT key, value FROM meta WHERE key LIKE 'sync_workspace_%' ORDER BY key")
      .all();
    expect(stored).toEqual([
      { key: 'sync_workspace_id', value: '' },
      { key: 'sync_workspace_name', value: '' },
    ]);
    expect(await getSyncWorkspaceId(db.database)).toBeNull();
  });
});

describe('device id', () => {
  const storedId = () =>
    (db.sqlite.prepare("SELECT value FROM meta WHERE key = 'device_id'").get() as { value: string })
      .value;

  it('keeps the id the migration seeded, call after call', async () => {
    const seeded = storedId();
    expect(seeded).toMatch(/^[0-9a-f]{32}$/);
    expect(await getOrCreateDeviceId(db.database)).toBe(seeded);
    expect(await getOrCreateDeviceId(db.database)).toBe(seeded);
  });

  it.each([
    ['spaces', '   '],
    ['empty', ''],
  ])('replaces a stored id of %s with a new 32-digit one and keeps that', async (_, value) => {
    db.sqlite.prepare("UPDATE meta SET value = ? WHERE key = 'device_id'").run(value);
    const made = await getOrCreateDeviceId(db.database);
    expect(made).toMatch(/^[0-9a-f]{32}$/);
    expect(storedId()).toBe(made);
    expect(await getOrCreateDeviceId(db.database)).toBe(made);
  });

  it('makes the id when the key is missing, and refuses without a secure random source', async () => {
    db.sqlite.prepare("DELETE FROM meta WHERE key = 'device_id'").run();
    await expect(getOrCreateDeviceId(db.database, null)).rejects.toThrow(NO_SECURE_RANDOM);
    expect(
      db.sqlite.prepare("SELECT COUNT(*) AS n FROM meta WHERE key = 'device_id'").get(),
    ).toEqual({ n: 0 });
    const made = await getOrCreateDeviceId(db.database, {
      randomUUID: () => 'AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE',
    });
    expect(made).toBe('aaaaaaaabbbb4ccc8dddeeeeeeeeeeee');
  });
});

describe('the page client', () => {
  let stub: BackendStub;
  beforeEach(async () => {
    stub = await BackendStub.start();
    stub.addAccount('ada@example.org', 'pw', 'user-1');
  });
  afterEach(async () => {
    resetSyncClient();
    await stub.stop();
  });
  const settings = () => ({ supabaseUrl: stub.url, supabaseAnonKey: STUB_ANON_KEY });

  it.each([
    ['outside the desktop shell', undefined, true],
    ['in the main window', 'main', true],
    ['in the output window', 'output', false],
    ['when the window cannot say', null, false],
  ] as const)('isMainAppWindow %s', (_, label, expected) => {
    if (label !== undefined) inWindow(label);
    expect(isMainAppWindow()).toBe(expected);
  });

  it('refuses to exist outside the main window', () => {
    inWindow('output');
    expect(() => getSyncClient(settings())).toThrow(NOT_IN_MAIN_WINDOW);
  });

  it('is one object per page until reset, and reports sign-ins, refreshes and sign-outs', async () => {
    const seen: (SyncSession | null)[] = [];
    const client = getSyncClient(settings(), (session) => {
      seen.push(session);
    });
    expect(getSyncClient({ supabaseUrl: 'https://other', supabaseAnonKey: 'x' })).toBe(client);

    const { session } = await client.signInWithPassword('ada@example.org', 'pw');
    await client.refreshSession(session!.refreshToken);
    await client.signOut();
    expect(seen.map((s) => s && { userId: s.userId, email: s.email })).toEqual([
      { userId: 'user-1', email: 'ada@example.org' },
      { userId: 'user-1', email: 'ada@example.org' },
      null,
    ]);
    expect(seen[1]!.refreshToken).not.toBe(seen[0]!.refreshToken);
    expect(seen[0]!.expiresAt).toEqual(expect.any(Number));

    resetSyncClient();
    const fresh = getSyncClient(settings());
    expect(fresh).not.toBe(client);
    await client.signInWithPassword('ada@example.org', 'pw');
    expect(seen).toHaveLength(3); // the old client's events no longer reach the callback
  });
});
