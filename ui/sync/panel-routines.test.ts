// The panel's session routines: a saved sign-in restored against the loopback
// backend, the reset for a new workspace on a real migrated database.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { openMigratedDatabase, type SqliteTestDatabase } from '../core/db/testing/sqlite-database';
import {
  resetSyncClient,
  setSyncWorkspace,
  type SyncSession,
} from './desktop-sync-supabase-client';
import { loadSyncSession, saveSyncSession } from './desktop-sync-session';
import {
  requireStoredSession,
  resetSyncForNewWorkspace,
  restoreSavedSync,
  STORED_SESSION_UNREADABLE,
} from './panel-routines';
import { expiredSignInMessage } from './sync-engine';
import { BackendStub, STUB_ANON_KEY } from './testing/backend-stub';

let db: SqliteTestDatabase;

beforeEach(() => {
  db = openMigratedDatabase();
});

afterEach(() => {
  resetSyncClient();
  db.close();
});

const saved = (refreshToken: string, userId = 'user-1'): SyncSession => ({
  accessToken: '',
  refreshToken,
  expiresAt: null,
  userId,
  email: null,
});

describe('restoreSavedSync', () => {
  let stub: BackendStub;
  beforeEach(async () => {
    stub = await BackendStub.start();
    stub.addAccount('ada@example.org', 'pw', 'user-1');
  });
  afterEach(async () => {
    await stub.stop();
  });
  const options = () => ({
    built: { supabaseUrl: stub.url, supabaseAnonKey: STUB_ANON_KEY },
    database: db.database,
  });

  it('answers none without backend settings or without a saved sign-in', async () => {
    await saveSyncSession(saved('r1'));
    expect(await restoreSavedSync({ built: {}, database: db.database })).toEqual({
      status: 'none',
    });
    expect(stub.requests).toHaveLength(0);
  });

  it('restores a saved sign-in with the workspace it was using', async () => {
    await setSyncWorkspace('ws-1', 'Grace Church', db.database);
    await saveSyncSession(saved(stub.issueRefreshToken('ada@example.org')));
    const result = await restoreSavedSync(options());
    expect(result).toMatchObject({
      status: 'restored',
      session: { userId: 'user-1', email: 'ada@example.org' },
      workspaceId: 'ws-1',
      workspaceName: 'Grace Church',
    });
    // The refreshed session is the page's session now.
    expect((await loadSyncSession())?.accessToken).not.toBe('');
  });

  it('a sign-in that no longer holds fails with the expiry text and is forgotten', async () => {
    await saveSyncSession(saved('refresh-revoked'));
    expect(await restoreSavedSync(options())).toEqual({
      status: 'failed',
      message: expiredSignInMessage(),
    });
    expect(await loadSyncSession()).toBeNull();
  });
});

describe('resetSyncForNewWorkspace', () => {
  it('marks every synced row, the built-in themes too, as never synced', async () => {
    const themes = () =>
      db.sqlite
        .prepare('SELECT sync_version, sync_dirty, last_modified_device_id FROM themes')
        .all() as Record<string, unknown>[];
    expect(themes().length).toBeGreaterThan(0);
    db.sqlite
      .prepare(
        "UPDATE themes SET sync_version = 7, sync_dirty = 0, last_modified_device_id = 'dev'",
      )
      .run();
    db.sqlite
      .prepare(
        "UPDATE meta SET value = '2024-05-01T09:30:00.000Z' WHERE key = 'sync_last_synced_at'",
      )
      .run();

    await resetSyncForNewWorkspace(db.database);
    expect(new Set(themes().map((row) => JSON.stringify(row)))).toEqual(
      new Set([JSON.stringify({ sync_version: 0, sync_dirty: 1, last_modified_device_id: null })]),
    );
    expect(
      db.sqlite.prepare("SELECT value FROM meta WHERE key = 'sync_last_synced_at'").get(),
    ).toEqual({ value: '' });
  });
});

describe('requireStoredSession', () => {
  it('answers a given session without loading', async () => {
    const given = saved('r1');
    expect(await requireStoredSession(given, () => Promise.reject(new Error('not called')))).toBe(
      given,
    );
  });

  it.each([
    ['nothing given or stored', null],
    ['a blank refresh token', saved('  ')],
    ['a blank user id', saved('r1', '')],
  ])('refuses %s', async (_, loaded) => {
    await expect(requireStoredSession(null, () => Promise.resolve(loaded))).rejects.toThrow(
      STORED_SESSION_UNREADABLE,
    );
  });
});
