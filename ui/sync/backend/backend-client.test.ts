// The backend client against a loopback server speaking the auth protocol.
import { createServer } from 'node:net';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { BackendStub, STUB_ANON_KEY } from '../testing/backend-stub';
import { BACKEND_TIMED_OUT, BACKEND_UNREACHABLE, BACKEND_UNREADABLE } from './backend-answers';
import { BackendClient, jwtExpirySeconds, type AuthEvent } from './backend-client';

let stub: BackendStub;
let clients: BackendClient[] = [];

function client(options: Partial<ConstructorParameters<typeof BackendClient>[0]> = {}) {
  const made = new BackendClient({ url: stub.url + '/', anonKey: STUB_ANON_KEY, ...options });
  clients.push(made);
  const events: { event: AuthEvent; userId: string | null }[] = [];
  made.onAuthStateChange((event, session) => {
    events.push({ event, userId: session?.user.id ?? null });
  });
  return { made, events };
}

async function until(check: () => boolean, timeoutMs = 3000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error('condition not met in time');
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

beforeEach(async () => {
  stub = await BackendStub.start();
  stub.addAccount('ada@example.org', 'correct horse', 'user-1');
});

afterEach(async () => {
  for (const made of clients) made.stop();
  clients = [];
  await stub.stop();
});

describe('signing in', () => {
  it('sends the credentials with the publishable key and holds the session it answers', async () => {
    const { made, events } = client();
    const { session, error } = await made.signInWithPassword('ada@example.org', 'correct horse');

    expect(error).toBeNull();
    expect(session).toMatchObject({ user: { id: 'user-1', email: 'ada@example.org' } });
    expect(session!.refreshToken).toMatch(/^refresh-/);
    expect(session!.expiresAt).toBe(jwtExpirySeconds(session!.accessToken));
    expect(made.session).toEqual(session);
    expect(events).toEqual([{ event: 'SIGNED_IN', userId: 'user-1' }]);

    const [request] = stub.requests;
    expect(request).toMatchObject({
      method: 'POST',
      path: '/auth/v1/token?grant_type=password',
      body: { email: 'ada@example.org', password: 'correct horse' },
    });
    expect(request!.headers.apikey).toBe(STUB_ANON_KEY);
    expect(request!.headers.authorization).toBe(`Bearer ${STUB_ANON_KEY}`);
  });

  it.each([
    [
      'a wrong password',
      'ada@example.org',
      'wrong',
      STUB_ANON_KEY,
      'Invalid login credentials',
      400,
    ],
    ['an unknown account', 'bob@example.org', 'x', STUB_ANON_KEY, 'Invalid login credentials', 400],
    [
      'a wrong publishable key',
      'ada@example.org',
      'correct horse',
      'sb_publishable_wrong',
      'Invalid API key',
      401,
    ],
  ])(
    'answers the backend’s own message for %s',
    async (_, email, password, anonKey, message, status) => {
      const { made, events } = client({ anonKey });
      const { session, error } = await made.signInWithPassword(email, password);
      expect(session).toBeNull();
      expect(error).toMatchObject({ message, status });
      expect(made.session).toBeNull();
      expect(events).toEqual([]);
    },
  );

  it.each([
    ['no user', { access_token: 'a', refresh_token: 'r' }],
    ['no refresh token', { access_token: 'a', user: { id: 'user-1' } }],
    ['not an object', ['a', 'r']],
  ])('takes a token answer with %s as no session', async (_, answer) => {
    stub.malformedTokenAnswers.push(answer);
    const { made } = client();
    const { session, error } = await made.signInWithPassword('ada@example.org', 'correct horse');
    expect(session).toBeNull();
    expect(error?.message).toBe(BACKEND_UNREADABLE);
  });
});

describe('refreshing and setting a session', () => {
  it('rotates the refresh token: the new one works, the old one is refused', async () => {
    const { made, events } = client();
    const first = (await made.signInWithPassword('ada@example.org', 'correct horse')).session!;
    const second = await made.refreshSession(first.refreshToken);
    expect(second.error).toBeNull();
    expect(second.session!.refreshToken).not.toBe(first.refreshToken);
    expect(events.map((e) => e.event)).toEqual(['SIGNED_IN', 'TOKEN_REFRESHED']);

    const again = await made.refreshSession(first.refreshToken);
    expect(again.session).toBeNull();
    expect(again.error?.message).toBe('Invalid Refresh Token: Refresh Token Not Found');
    expect(made.session).toEqual(second.session);
  });

  it('checks a still-valid access token with the backend and refreshes an expired one', async () => {
    const seed = client().made;
    const live = (await seed.signInWithPassword('ada@example.org', 'correct horse')).session!;

    const { made, events } = client();
    const set = await made.setSession(live.accessToken, live.refreshToken);
    expect(set.session).toMatchObject({ accessToken: live.accessToken, user: { id: 'user-1' } });
    expect(stub.paths().at(-1)).toBe('GET /auth/v1/user');
    expect(events.map((e) => e.event)).toEqual(['SIGNED_IN']);

    stub.accessLifetimeSeconds = -10;
    const expired = (await seed.refreshSession(live.refreshToken)).session!;
    const refreshed = await made.setSession(expired.accessToken, expired.refreshToken);
    expect(refreshed.error).toBeNull();
    expect(stub.paths().at(-1)).toBe('POST /auth/v1/token?grant_type=refresh_token');

    const unknown = await client().made.setSession('not-a-jwt', 'refresh-unknown');
    expect(unknown.error?.message).toBe('Invalid Refresh Token: Refresh Token Not Found');
  });

  it('refreshes on its own before expiry and ends the session when the backend refuses', async () => {
    stub.accessLifetimeSeconds = 2;
    const { made, events } = client({ autoRefreshToken: true, refreshMarginSeconds: 2 });
    await made.signInWithPassword('ada@example.org', 'correct horse');
    await until(() => events.some((e) => e.event === 'TOKEN_REFRESHED'));

    stub.revokeRefreshTokens();
    await until(() => events.some((e) => e.event === 'SIGNED_OUT'));
    expect(made.session).toBeNull();
    expect(events.map((e) => e.event).slice(0, 2)).toEqual(['SIGNED_IN', 'TOKEN_REFRESHED']);
  });

  it('tries an automatic refresh again when no answer came', async () => {
    stub.accessLifetimeSeconds = 1;
    const { made, events } = client({
      autoRefreshToken: true,
      refreshMarginSeconds: 1,
      requestTimeoutMs: 100,
      refreshRetryMs: 50,
    });
    await made.signInWithPassword('ada@example.org', 'correct horse');
    stub.silent = true;
    await until(() => stub.requests.length >= 3);
    expect(events.map((e) => e.event)).toEqual(['SIGNED_IN']);
    stub.silent = false;
    await until(() => events.some((e) => e.event === 'TOKEN_REFRESHED'));
    expect(made.session).not.toBeNull();
  });
});

describe('signing out', () => {
  it('ends the session on the backend with its access token, then locally', async () => {
    const { made, events } = client();
    const session = (await made.signInWithPassword('ada@example.org', 'correct horse')).session!;
    expect(await made.signOut()).toEqual({ error: null });

    const logout = stub.requests.at(-1)!;
    expect(logout.method).toBe('POST');
    expect(logout.path).toMatch(/^\/auth\/v1\/logout/);
    expect(logout.headers.authorization).toBe(`Bearer ${session.accessToken}`);
    expect(made.session).toBeNull();
    expect(events.map((e) => e.event)).toEqual(['SIGNED_IN', 'SIGNED_OUT']);
    // The backend dropped the refresh token with the session.
    expect((await made.refreshSession(session.refreshToken)).error).not.toBeNull();
  });

  it('counts a session the backend no longer knows as signed out, and a silent one as a failure', async () => {
    const { made, events } = client({ requestTimeoutMs: 100 });
    const session = (await made.signInWithPassword('ada@example.org', 'correct horse')).session!;
    await client().made.setSession(session.accessToken, session.refreshToken);
    await made.signOut();
    expect(await made.signOut()).toEqual({ error: null }); // nothing held any more

    await made.signInWithPassword('ada@example.org', 'correct horse');
    stub.silent = true;
    const { error } = await made.signOut();
    expect(error?.message).toBe(BACKEND_TIMED_OUT);
    expect(made.session).toBeNull();
    expect(events.filter((e) => e.event === 'SIGNED_OUT')).toHaveLength(3);
  });
});

describe('transport failures', () => {
  it('gives up after the time-out when the server never answers', async () => {
    stub.silent = true;
    const { made } = client({ requestTimeoutMs: 150 });
    const started = Date.now();
    const { error } = await made.signInWithPassword('ada@example.org', 'correct horse');
    expect(error).toMatchObject({ message: BACKEND_TIMED_OUT, status: null });
    expect(Date.now() - started).toBeLessThan(2000);
  });

  it('says the server could not be reached when nothing listens', async () => {
    const probe = createServer();
    await new Promise<void>((resolve) => probe.listen(0, '127.0.0.1', resolve));
    const { port } = probe.address() as { port: number };
    await new Promise<void>((resolve) => probe.close(() => resolve()));

    const made = new BackendClient({ url: `http://127.0.0.1:${port}`, anonKey: STUB_ANON_KEY });
    const { error } = await made.signInWithPassword('ada@example.org', 'correct horse');
    expect(error).toMatchObject({ message: BACKEND_UNREACHABLE, status: null });
  });
});

describe('jwtExpirySeconds', () => {
  it.each([
    [
      'a token with exp',
      `x.${Buffer.from('{"exp":1700000000}').toString('base64url')}.y`,
      1700000000,
    ],
    ['no exp claim', `x.${Buffer.from('{"sub":"u"}').toString('base64url')}.y`, null],
    ['not three parts', 'opaque', null],
    ['a payload that is not JSON', 'x.%%%.y', null],
  ])('%s', (_, token, expected) => {
    expect(jwtExpirySeconds(token)).toBe(expected);
  });
});
