// @vitest-environment jsdom
// The session module over the real shell client, against a loopback server
// speaking the bridge protocol. Each test imports the modules afresh: one
// import is one page.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer, type Answer } from '../core/shell/testing/bridge-server';
import type { SyncSession } from './desktop-sync-supabase-client';

type SessionModule = typeof import('./desktop-sync-session');

let server: BridgeServer;

async function freshPage(inShell = true): Promise<SessionModule> {
  if (inShell) {
    window.__QUARN_DESKTOP__ = true;
    window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  }
  vi.resetModules();
  return import('./desktop-sync-session');
}

function session(
  refreshToken: string,
  expiresAt: number | null,
  accessToken = 'access',
): SyncSession {
  return { accessToken, refreshToken, expiresAt, userId: 'user-1', email: 'ada@example.org' };
}

const ok = (value: unknown = null): Answer => ({ ok: true, value });

beforeEach(async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  server = await BridgeServer.start();
});

afterEach(async () => {
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  await server.stop();
  vi.unstubAllGlobals();
});

describe('loadSyncSession', () => {
  it.each([
    ['camel-case keys', { refreshToken: ' r1 ', userId: 'u1' }],
    ['snake-case keys', { refresh_token: 'r1', user_id: ' u1' }],
  ])('takes the stored sign-in with %s', async (_, stored) => {
    const module = await freshPage();
    server.answer('sync_session_load', () => ok(stored));
    expect(await module.loadSyncSession()).toEqual({
      accessToken: '',
      refreshToken: 'r1',
      expiresAt: null,
      userId: 'u1',
      email: null,
    });
  });

  it.each([
    ['null', null],
    ['a list', ['r1', 'u1']],
    ['a blank user id', { refreshToken: 'r1', userId: '  ' }],
    ['a refresh token that is not text', { refreshToken: 5, userId: 'u1' }],
  ])('finds nothing stored in %s', async (_, stored) => {
    const module = await freshPage();
    server.answer('sync_session_load', () => ok(stored));
    expect(await module.loadSyncSession()).toBeNull();
  });

  it('answers the current session without asking the host while it has an access token', async () => {
    const module = await freshPage();
    server.answer('sync_session_save', () => ok());
    await module.saveSyncSession(session('r1', 100));
    expect(await module.loadSyncSession()).toEqual(session('r1', 100));
    expect(server.calls('sync_session_load')).toHaveLength(0);
  });

  it('keeps what it knows in memory and takes the tokens from the store when the access token is blank', async () => {
    const module = await freshPage();
    server.answer('sync_session_save', () => ok());
    server.answer('sync_session_load', () => ok({ refreshToken: 'stored', userId: 'u9' }));
    await module.saveSyncSession(session('r1', 100, ' '));
    expect(await module.loadSyncSession()).toEqual({
      accessToken: ' ',
      refreshToken: 'stored',
      expiresAt: 100,
      userId: 'u9',
      email: 'ada@example.org',
    });
  });

  it('adds the host’s text to its own sentence when the store cannot be read', async () => {
    const module = await freshPage();
    server.answer('sync_session_load', () => ({ ok: false, error: 'missing field `userId`' }));
    await expect(module.loadSyncSession()).rejects.toThrow(
      'Could not read your saved sign-in on this computer. missing field `userId`',
    );
  });

  it('outside the desktop shell answers the page’s own session and never calls a host', async () => {
    const module = await freshPage(false);
    expect(await module.loadSyncSession()).toBeNull();
    await module.saveSyncSession(session('r1', 100));
    expect(await module.loadSyncSession()).toEqual(session('r1', 100));
    await module.clearSyncSession();
    expect(server.invokes).toHaveLength(0);
  });
});

describe('saveSyncSession', () => {
  it('stores only the refresh token and user id', async () => {
    const module = await freshPage();
    server.answer('sync_session_save', () => ok());
    await module.saveSyncSession(session('r1', 100));
    expect(server.calls('sync_session_save').map((c) => c.args)).toEqual([
      { session: { refreshToken: 'r1', userId: 'user-1' } },
    ]);
  });

  it('never lets an older session overwrite a newer one, but keeps it in memory', async () => {
    const module = await freshPage();
    server.answer('sync_session_save', () => ok());
    server.answer('sync_session_load', () => ok({ refreshToken: 'r200', userId: 'user-1' }));
    await module.saveSyncSession(session('r200', 200));
    await module.saveSyncSession(session('r100', 100));
    await module.saveSyncSession(session('r200b', 200));
    expect(server.calls('sync_session_save').map((c) => c.args.session)).toEqual([
      { refreshToken: 'r200', userId: 'user-1' },
      { refreshToken: 'r200b', userId: 'user-1' },
    ]);
    await module.saveSyncSession(session('r-null', null));
    expect(server.calls('sync_session_save')).toHaveLength(2);
    expect(await module.loadSyncSession()).toEqual(session('r-null', null));
  });

  it('writes one at a time, each after the one before has been answered', async () => {
    const module = await freshPage();
    server.answer('sync_session_save', () => null); // answered by hand below
    const first = module.saveSyncSession(session('r1', 100));
    const second = module.saveSyncSession(session('r2', 200));
    await vi.waitFor(() => expect(server.calls('sync_session_save')).toHaveLength(1));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(server.calls('sync_session_save')).toHaveLength(1);

    server.reply(server.calls('sync_session_save')[0]!.id, { ok: false, error: 'disk full' });
    await expect(first).rejects.toThrow('Could not save your sign-in to this computer. disk full');
    // A failed write does not stop the next one.
    await vi.waitFor(() => expect(server.calls('sync_session_save')).toHaveLength(2));
    server.reply(server.calls('sync_session_save')[1]!.id, ok());
    await expect(second).resolves.toBeUndefined();
    expect(server.calls('sync_session_save')[1]!.args.session).toEqual({
      refreshToken: 'r2',
      userId: 'user-1',
    });
  });

  it.each([
    [
      'the verify failure, in any case',
      'SYNC_SESSION_SAVE_VERIFY_FAILED',
      'Could not save your sign-in on this computer. Linux did not store the credential — try signing in again.',
    ],
    [
      'any other text',
      'The credential store is locked.',
      'Could not save your sign-in to this computer. The credential store is locked.',
    ],
  ])(
    'a failed write shows its sentence for %s, forgets the session, and the next save writes again',
    async (_, hostText, message) => {
      const module = await freshPage();
      let fail = true;
      server.answer('sync_session_save', () => (fail ? { ok: false, error: hostText } : ok()));
      server.answer('sync_session_load', () => ok(null));
      await expect(module.saveSyncSession(session('r1', 200))).rejects.toThrow(message);
      expect(await module.loadSyncSession()).toBeNull();

      fail = false;
      await module.saveSyncSession(session('r0', 100)); // the forgotten newest expiry no longer blocks it
      expect(server.calls('sync_session_save')).toHaveLength(2);
    },
  );
});

describe('clearSyncSession', () => {
  it('forgets the session, drops queued writes and clears the store', async () => {
    const module = await freshPage();
    server.answer('sync_session_save', () => null);
    server.answer('sync_session_clear', () => ok());
    server.answer('sync_session_load', () => ok(null));
    const inFlight = module.saveSyncSession(session('r1', 100));
    const queued = module.saveSyncSession(session('r2', 200));
    await vi.waitFor(() => expect(server.calls('sync_session_save')).toHaveLength(1));

    await module.clearSyncSession();
    server.reply(server.calls('sync_session_save')[0]!.id, ok());
    await inFlight;
    await queued;
    expect(server.calls('sync_session_save')).toHaveLength(1);
    expect(server.calls('sync_session_clear')).toHaveLength(1);
    expect(await module.loadSyncSession()).toBeNull();

    // After the clear a lower expiry is written again.
    server.answer('sync_session_save', () => ok());
    await module.saveSyncSession(session('r3', 50));
    expect(server.calls('sync_session_save')).toHaveLength(2);
  });

  it('adds the host’s text to its own sentence', async () => {
    const module = await freshPage();
    server.answer('sync_session_clear', () => ({
      ok: false,
      error: 'Permission denied (os error 13)',
    }));
    await expect(module.clearSyncSession()).rejects.toThrow(
      'Could not clear your saved sign-in. Permission denied (os error 13)',
    );
  });
});
