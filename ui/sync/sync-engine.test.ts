// The engine's sign-in half against the loopback backend; sessions handed to
// storage are recorded as they arrive.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { getSyncClient, resetSyncClient, type SyncSession } from './desktop-sync-supabase-client';
import {
  createBackendSyncEngine,
  createSyncEngine,
  disabledSyncEngine,
  expiredSignInMessage,
  NOT_IN_THIS_BUILD,
} from './sync-engine';
import { BackendStub, STUB_ANON_KEY } from './testing/backend-stub';

let stub: BackendStub;
let handed: (SyncSession | null)[];

beforeEach(async () => {
  stub = await BackendStub.start();
  stub.addAccount('ada@example.org', 'pw', 'user-1');
  handed = [];
});

afterEach(async () => {
  resetSyncClient();
  await stub.stop();
});

function engine(workspaceId: string | null = 'ws-1', requestTimeoutMs?: number) {
  return createBackendSyncEngine(
    { supabaseUrl: stub.url, supabaseAnonKey: STUB_ANON_KEY, workspaceId, requestTimeoutMs },
    {
      onSession: (session) => {
        handed.push(session);
        return Promise.resolve();
      },
      publicSiteUrl: 'https://quarn.app/',
    },
  );
}

describe('disabled engine', () => {
  it('a build without backend settings gets it, and signing in throws the reason', async () => {
    const made = await createSyncEngine();
    expect(made.getStatus()).toEqual({ state: 'disabled', reason: NOT_IN_THIS_BUILD });
    await expect(made.signInWithPassword('a', 'b')).rejects.toThrow(NOT_IN_THIS_BUILD);
    await expect(made.restoreSession({} as SyncSession)).rejects.toThrow(NOT_IN_THIS_BUILD);
    await expect(made.signOut()).resolves.toBeUndefined();
  });

  it('answers every data operation with nothing', async () => {
    const off = disabledSyncEngine('off');
    expect(await off.pullEntities(null)).toEqual([]);
    expect(await off.pullEntityKeys([{ entityType: 'song', entityId: 's' }])).toEqual([]);
    expect(await off.pushEntities([])).toEqual({ accepted: [], rejected: [], skipped: [] });
    expect(await off.getPullCursor('d')).toBeNull();
    expect(await off.pullWebLibraryKind('song')).toEqual({ rows: [], complete: true });
  });
});

describe('signing in and out', () => {
  it('hands the new session to storage and is ready once a workspace is chosen', async () => {
    const ready = engine('ws-1');
    expect(ready.getStatus()).toEqual({ state: 'signed_out' });
    const session = await ready.signInWithPassword('ada@example.org', 'pw');
    expect(session).toMatchObject({ userId: 'user-1', email: 'ada@example.org' });
    expect(handed.at(-1)).toEqual(session);
    expect(ready.getStatus()).toEqual({ state: 'ready' });

    const noWorkspace = engine(null);
    await noWorkspace.signInWithPassword('ada@example.org', 'pw');
    expect(noWorkspace.getStatus()).toEqual({ state: 'signed_out' });
  });

  it('records and throws the backend’s message; the next operation clears it', async () => {
    const made = engine();
    await expect(made.signInWithPassword('ada@example.org', 'nope')).rejects.toThrow(
      'Invalid login credentials',
    );
    expect(made.getStatus()).toEqual({ state: 'error', message: 'Invalid login credentials' });
    expect(handed).toEqual([]);
    await made.signInWithPassword('ada@example.org', 'pw');
    expect(made.getStatus()).toEqual({ state: 'ready' });
  });

  it('records a backend that does not answer in time', async () => {
    stub.silent = true;
    const made = engine('ws-1', 100);
    await expect(made.signInWithPassword('ada@example.org', 'pw')).rejects.toThrow(
      'The sync server did not answer in time.',
    );
    expect(made.getStatus().state).toBe('error');
  });

  it('signing out ends the backend session, clears storage and makes a new client', async () => {
    const made = engine();
    await made.signInWithPassword('ada@example.org', 'pw');
    const before = getSyncClient({ supabaseUrl: stub.url, supabaseAnonKey: STUB_ANON_KEY });
    await made.signOut();
    expect(stub.paths()).toContain('POST /auth/v1/logout');
    expect(handed.at(-1)).toBeNull();
    expect(made.getStatus()).toEqual({ state: 'signed_out' });
    expect(getSyncClient({ supabaseUrl: stub.url, supabaseAnonKey: STUB_ANON_KEY })).not.toBe(
      before,
    );
  });
});

describe('restoreSession', () => {
  const saved = (refreshToken: string, accessToken = ''): SyncSession => ({
    accessToken,
    refreshToken,
    expiresAt: null,
    userId: 'user-1',
    email: null,
  });

  it('with no access token only refreshes, and stores the refreshed session', async () => {
    const made = engine();
    await made.restoreSession(saved(stub.issueRefreshToken('ada@example.org')));
    expect(stub.paths()).toEqual(['POST /auth/v1/token?grant_type=refresh_token']);
    expect(made.getStatus()).toEqual({ state: 'ready' });
    expect(handed.at(-1)?.userId).toBe('user-1');
    expect(handed.at(-1)?.accessToken).toMatch(/\./);
  });

  it('with an access token sets it first, then still refreshes once', async () => {
    const live = await engine().signInWithPassword('ada@example.org', 'pw');
    resetSyncClient();
    stub.requests.length = 0;
    const made = engine();
    await made.restoreSession(live);
    expect(stub.paths()).toEqual([
      'GET /auth/v1/user',
      'POST /auth/v1/token?grant_type=refresh_token',
    ]);
  });

  it('an access token the backend refuses fails with its message', async () => {
    const made = engine();
    const forged = `x.${Buffer.from(`{"exp":${Date.now() / 1000 + 600}}`).toString('base64url')}.y`;
    await expect(made.restoreSession(saved('refresh-x', forged))).rejects.toThrow('invalid JWT');
    expect(made.getStatus()).toEqual({ state: 'error', message: 'invalid JWT' });
  });

  it('a refresh token no longer valid names the site, signs the client out and clears storage', async () => {
    const made = engine();
    const message = expiredSignInMessage('https://quarn.app/');
    expect(message).toBe(
      'Your saved sign-in expired. Sign in again with the same email and password you use on quarn.app.',
    );
    await expect(made.restoreSession(saved('refresh-revoked'))).rejects.toThrow(message);
    expect(made.getStatus()).toEqual({ state: 'error', message });
    expect(handed).toEqual([null]); // the client's sign-out event
  });
});

describe('recordFailure', () => {
  it('turns a data operation’s failure into the error status', async () => {
    const made = engine();
    await made.signInWithPassword('ada@example.org', 'pw');
    await expect(
      made.recordFailure(() => Promise.reject(new Error('rate_limited'))),
    ).rejects.toThrow();
    expect(made.getStatus()).toEqual({ state: 'error', message: 'rate_limited' });
    expect(await made.recordFailure(() => Promise.resolve(3))).toBe(3);
    expect(made.getStatus()).toEqual({ state: 'ready' });
  });
});
