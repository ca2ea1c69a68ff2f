// The sync backend's client: its e-mail and password sign-in, token refresh
// and sign-out over the backend's auth endpoints, and the table reads, upserts
// and remote procedure calls of the sync engine, with the publishable key on
// every request and the signed-in user's access token on the data calls. The client never stores a session anywhere and never reads
// one from the page's address: the session module decides what is kept
// (the refresh token and user id, through the host), and the access token
// lives only in this object's memory.
import { restPath, type RestParams } from './rest-path';
import {
  backendFailure,
  BackendFailure,
  readBackendSession,
  readBackendUser,
  type BackendSession,
  type BackendUser,
} from './backend-answers';

export type AuthEvent = 'SIGNED_IN' | 'TOKEN_REFRESHED' | 'SIGNED_OUT';
export type AuthListener = (
  event: AuthEvent,
  session: BackendSession | null,
) => void | Promise<void>;

export interface BackendClientOptions {
  url: string;
  anonKey: string;
  // Refreshes the access token shortly before it expires while a session is held.
  autoRefreshToken?: boolean;
  // Every request gives up after this long (the failure says the server did not answer).
  requestTimeoutMs?: number;
  // Seconds before expiry at which the automatic refresh runs.
  refreshMarginSeconds?: number;
  // A failed automatic refresh that may succeed later (no answer, a 5xx) is tried again after this.
  refreshRetryMs?: number;
  fetch?: typeof fetch;
  nowMs?: () => number;
}

export interface SessionResult {
  session: BackendSession | null;
  error: BackendFailure | null;
}

export interface UserResult {
  user: BackendUser | null;
  error: BackendFailure | null;
}

export const DEFAULT_REQUEST_TIMEOUT_MS = 15_000;
const DEFAULT_REFRESH_MARGIN_SECONDS = 60;
const DEFAULT_REFRESH_RETRY_MS = 10_000;

export class BackendClient {
  private readonly base: string;
  private readonly fetchImpl: typeof fetch;
  private readonly nowMs: () => number;
  private current: BackendSession | null = null;
  private readonly listeners = new Set<AuthListener>();
  private refreshTimer: ReturnType<typeof setTimeout> | null = null;
  private stopped = false;

  constructor(private readonly options: BackendClientOptions) {
    this.base = options.url.replace(/\/+$/, '');
    this.fetchImpl = options.fetch ?? ((input, init) => fetch(input, init));
    this.nowMs = options.nowMs ?? Date.now;
  }

  get session(): BackendSession | null {
    return this.current;
  }

  onAuthStateChange(listener: AuthListener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  async signInWithPassword(email: string, password: string): Promise<SessionResult> {
    return this.takeSession(this.tokenRequest('password', { email, password }), 'SIGNED_IN');
  }

  async refreshSession(refreshToken: string): Promise<SessionResult> {
    return this.takeSession(
      this.tokenRequest('refresh_token', { refresh_token: refreshToken }),
      'TOKEN_REFRESHED',
    );
  }

  // Takes a session known from elsewhere. A token that has expired (or whose
  // expiry cannot be read) is refreshed at once; otherwise the backend is
  // asked who it belongs to, which also proves it still holds.
  async setSession(accessToken: string, refreshToken: string): Promise<SessionResult> {
    const expiresAt = jwtExpirySeconds(accessToken);
    if (expiresAt === null || expiresAt * 1000 <= this.nowMs()) {
      return this.refreshSession(refreshToken);
    }
    const { user, error } = await this.userFor(accessToken);
    if (error || !user) return { session: null, error: error ?? backendFailure(null, null) };
    const session: BackendSession = { accessToken, refreshToken, expiresAt, user };
    await this.adopt(session, 'SIGNED_IN');
    return { session, error: null };
  }

  // The user of the current session, as the backend sees it now.
  async getUser(): Promise<UserResult> {
    if (!this.current) return { user: null, error: null };
    return this.userFor(this.current.accessToken);
  }

  // Ends the session on the backend when it can; locally it always ends.
  async signOut(): Promise<{ error: BackendFailure | null }> {
    const ending = this.current;
    this.current = null;
    this.clearRefreshTimer();
    let error: BackendFailure | null = null;
    if (ending) {
      try {
        await this.request('POST', '/auth/v1/logout', undefined, ending.accessToken);
      } catch (failure) {
        // A session the backend no longer knows is signed out all the same.
        const known = failure instanceof BackendFailure ? failure : backendFailure(failure, null);
        if (known.status !== 401 && known.status !== 403 && known.status !== 404) error = known;
      }
    }
    await this.notify('SIGNED_OUT', null);
    return { error };
  }

  // Rows of a table. `params` are filters, order, limit and the column list,
  // each sent as its own encoded query parameter.
  async selectRows(table: string, params: RestParams): Promise<unknown> {
    return this.request('GET', restPath(table, params), undefined, this.current?.accessToken);
  }

  // Inserts the row, or merges it into the row that has the same values in
  // the `onConflict` columns.
  async upsertRow(table: string, row: object, onConflict: string): Promise<void> {
    await this.request(
      'POST',
      restPath(table, [['on_conflict', onConflict]]),
      row,
      this.current?.accessToken,
      { Prefer: 'resolution=merge-duplicates,return=minimal' },
    );
  }

  // One call of a remote procedure with named parameters.
  async rpc(name: string, params: object): Promise<unknown> {
    return this.request('POST', restPath(`rpc/${name}`, []), params, this.current?.accessToken);
  }

  // Stops the automatic refresh and every listener; the client is not used again.
  stop(): void {
    this.stopped = true;
    this.clearRefreshTimer();
    this.listeners.clear();
  }

  private async takeSession(answer: Promise<unknown>, event: AuthEvent): Promise<SessionResult> {
    let session: BackendSession;
    try {
      session = readBackendSession(await answer, this.nowMs());
    } catch (failure) {
      return { session: null, error: asFailure(failure) };
    }
    await this.adopt(session, event);
    return { session, error: null };
  }

  private async adopt(session: BackendSession, event: AuthEvent): Promise<void> {
    this.current = session;
    this.scheduleRefresh(session);
    await this.notify(event, session);
  }

  private async notify(event: AuthEvent, session: BackendSession | null): Promise<void> {
    for (const listener of [...this.listeners]) await listener(event, session);
  }

  private scheduleRefresh(session: BackendSession): void {
    this.clearRefreshTimer();
    if (!this.options.autoRefreshToken || this.stopped || session.expiresAt === null) return;
    const margin = this.options.refreshMarginSeconds ?? DEFAULT_REFRESH_MARGIN_SECONDS;
    this.armRefresh(Math.max(0, (session.expiresAt - margin) * 1000 - this.nowMs()));
  }

  private armRefresh(delayMs: number): void {
    this.refreshTimer = setTimeout(() => {
      this.refreshTimer = null;
      void this.refreshInBackground();
    }, delayMs);
  }

  private async refreshInBackground(): Promise<void> {
    const held = this.current;
    if (!held || this.stopped) return;
    let answer: unknown;
    try {
      answer = await this.tokenRequest('refresh_token', { refresh_token: held.refreshToken });
    } catch (failure) {
      if (this.current !== held || this.stopped) return;
      const known = asFailure(failure);
      // No answer or a server fault may pass; a refused refresh token never will.
      if (known.status === null || known.status >= 500) {
        this.armRefresh(this.options.refreshRetryMs ?? DEFAULT_REFRESH_RETRY_MS);
        return;
      }
      this.current = null;
      await this.notify('SIGNED_OUT', null);
      return;
    }
    // A sign-in or sign-out while the refresh was on its way wins.
    if (this.current !== held || this.stopped) return;
    try {
      await this.adopt(readBackendSession(answer, this.nowMs()), 'TOKEN_REFRESHED');
    } catch {
      this.armRefresh(this.options.refreshRetryMs ?? DEFAULT_REFRESH_RETRY_MS);
    }
  }

  private clearRefreshTimer(): void {
    if (this.refreshTimer !== null) clearTimeout(this.refreshTimer);
    this.refreshTimer = null;
  }

  private async userFor(accessToken: string): Promise<UserResult> {
    try {
      const answer = await this.request('GET', '/auth/v1/user', undefined, accessToken);
      return { user: readBackendUser(answer), error: null };
    } catch (failure) {
      return { user: null, error: asFailure(failure) };
    }
  }

  private tokenRequest(grant: 'password' | 'refresh_token', body: object): Promise<unknown> {
    return this.request('POST', `/auth/v1/token?grant_type=${grant}`, body);
  }

  // One JSON request. Answers the parsed body; throws a BackendFailure for a
  // refused request, no answer in time, or a connection that failed.
  private async request(
    method: 'GET' | 'POST',
    path: string,
    body?: object,
    accessToken?: string,
    extraHeaders: Record<string, string> = {},
  ): Promise<unknown> {
    const headers: Record<string, string> = {
      ...extraHeaders,
      apikey: this.options.anonKey,
      Authorization: `Bearer ${accessToken ?? this.options.anonKey}`,
      Accept: 'application/json',
    };
    if (body !== undefined) headers['Content-Type'] = 'application/json';
    const timeoutMs = this.options.requestTimeoutMs ?? DEFAULT_REQUEST_TIMEOUT_MS;
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    try {
      const response = await this.fetchImpl(this.base + path, {
        method,
        headers,
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: controller.signal,
        credentials: 'omit',
        cache: 'no-store',
      });
      const text = await response.text();
      const parsed = parseJson(text);
      if (!response.ok) throw backendFailure(parsed, response.status);
      return parsed;
    } catch (failure) {
      if (failure instanceof BackendFailure) throw failure;
      if (controller.signal.aborted) throw BackendFailure.timedOut();
      throw BackendFailure.unreachable();
    } finally {
      clearTimeout(timer);
    }
  }
}

function asFailure(failure: unknown): BackendFailure {
  return failure instanceof BackendFailure ? failure : backendFailure(failure, null);
}

function parseJson(text: string): unknown {
  if (text.trim() === '') return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

// The `exp` claim of a JWT, in seconds; null when the token is not one we can read.
export function jwtExpirySeconds(token: string): number | null {
  const payload = token.split('.')[1];
  if (!payload) return null;
  try {
    const base64 = payload.replace(/-/g, '+').replace(/_/g, '/');
    const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
    const claims = JSON.parse(atob(padded)) as unknown;
    if (typeof claims !== 'object' || claims === null) return null;
    const exp = (claims as Record<string, unknown>).exp;
    return typeof exp === 'number' && Number.isFinite(exp) ? exp : null;
  } catch {
    return null;
  }
}
