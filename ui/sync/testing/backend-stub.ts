// A loopback stand-in for the sync backend that speaks its protocol: the auth
// service (password and refresh-token grants; refresh tokens rotate, an old
// one is refused; the user lookup and sign-out) and the data API (tables and
// remote procedures under /rest/v1, see stub-data.ts), with the publishable
// key on every request. Tests add accounts and rows, shorten token lifetimes,
// plan answers or make it stay silent.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { StubData } from './stub-data';

export const STUB_ANON_KEY = 'sb_publishable_' + 'a'.repeat(31);

const CORS_HEADERS = {
  'access-control-allow-origin': '*',
  'access-control-allow-methods': 'GET, POST, PATCH, PUT, DELETE, OPTIONS',
  'access-control-allow-headers':
    'authorization, apikey, content-type, prefer, accept-profile, content-profile, x-client-info, x-supabase-api-version',
  'access-control-expose-headers': 'content-range',
};

export interface StubRequest {
  method: string;
  path: string;
  headers: IncomingMessage['headers'];
  body: unknown;
}

interface Account {
  password: string;
  userId: string;
}

function base64url(text: string): string {
  return Buffer.from(text).toString('base64url');
}

export class BackendStub {
  readonly requests: StubRequest[] = [];
  readonly data = new StubData();
  accessLifetimeSeconds = 3600;
  // While set, requests are read but never answered.
  silent = false;
  // The next token answers are replaced by this body (status 200), once each.
  readonly malformedTokenAnswers: unknown[] = [];
  private readonly accounts = new Map<string, Account>();
  private readonly refreshTokens = new Map<string, string>(); // token -> email
  private readonly accessTokens = new Map<string, string>(); // token -> email
  private readonly held: ServerResponse[] = [];
  private issued = 0;

  private constructor(private readonly http: Server) {
    http.on('request', (request, response) => void this.handle(request, response));
  }

  static async start(): Promise<BackendStub> {
    const http = createServer();
    await new Promise<void>((resolve) => http.listen(0, '127.0.0.1', resolve));
    return new BackendStub(http);
  }

  get url(): string {
    return `http://127.0.0.1:${(this.http.address() as AddressInfo).port}`;
  }

  addAccount(email: string, password: string, userId: string): void {
    this.accounts.set(email, { password, userId });
  }

  // A refresh token the stub accepts, as if issued in an earlier run.
  issueRefreshToken(email: string): string {
    const token = `refresh-${++this.issued}`;
    this.refreshTokens.set(token, email);
    return token;
  }

  revokeRefreshTokens(): void {
    this.refreshTokens.clear();
  }

  // The data API calls made so far: the route and the decoded parameters.
  dataCalls(route?: string): { route: string; params: URLSearchParams; body: unknown }[] {
    return this.requests
      .filter((r) => r.path.startsWith('/rest/v1/'))
      .map((r) => {
        const address = new URL(r.path, 'http://stub');
        return {
          route: address.pathname.slice('/rest/v1/'.length),
          params: address.searchParams,
          body: r.body,
        };
      })
      .filter((call) => route === undefined || call.route === route);
  }

  paths(): string[] {
    return this.requests.map((r) => `${r.method} ${r.path}`);
  }

  async stop(): Promise<void> {
    for (const response of this.held) response.destroy();
    this.http.closeAllConnections();
    await new Promise<void>((resolve) => this.http.close(() => resolve()));
  }

  private async handle(request: IncomingMessage, response: ServerResponse): Promise<void> {
    const chunks: Buffer[] = [];
    for await (const chunk of request) chunks.push(chunk as Buffer);
    const raw = Buffer.concat(chunks).toString('utf8');
    const body: unknown = raw ? JSON.parse(raw) : null;
    const path = request.url ?? '';
    // Pages reach the backend from another origin, so it answers their
    // preflight and marks every answer readable, as the real one does.
    for (const [name, value] of Object.entries(CORS_HEADERS)) response.setHeader(name, value);
    if (request.method === 'OPTIONS') {
      response.writeHead(204).end();
      return;
    }
    this.requests.push({ method: request.method ?? '', path, headers: request.headers, body });
    if (this.silent) {
      this.held.push(response);
      return;
    }
    if (request.headers.apikey !== STUB_ANON_KEY) {
      return this.send(response, 401, { message: 'Invalid API key' });
    }
    const fields = (body ?? {}) as Record<string, unknown>;
    if (request.method === 'POST' && path === '/auth/v1/token?grant_type=password') {
      const account = this.accounts.get(String(fields.email));
      if (!account || account.password !== fields.password) {
        return this.send(response, 400, {
          code: 400,
          error_code: 'invalid_credentials',
          msg: 'Invalid login credentials',
        });
      }
      return this.sendSession(response, String(fields.email));
    }
    if (request.method === 'POST' && path === '/auth/v1/token?grant_type=refresh_token') {
      const token = String(fields.refresh_token);
      const email = this.refreshTokens.get(token);
      if (!email) {
        return this.send(response, 400, {
          code: 400,
          error_code: 'refresh_token_not_found',
          msg: 'Invalid Refresh Token: Refresh Token Not Found',
        });
      }
      this.refreshTokens.delete(token);
      return this.sendSession(response, email);
    }
    const email = this.accessTokens.get(bearer(request));
    if (path.startsWith('/rest/v1/')) {
      const address = new URL(path, 'http://stub');
      const userId = email ? (this.accounts.get(email)?.userId ?? null) : null;
      const prefer = request.headers.prefer;
      const answer = this.data.handle(
        request.method ?? '',
        address.pathname.slice('/rest/v1/'.length),
        address.searchParams,
        body,
        userId,
        typeof prefer === 'string' ? prefer : '',
      );
      return this.send(response, answer.status, answer.body);
    }
    if (request.method === 'GET' && path === '/auth/v1/user') {
      if (!email) return this.send(response, 403, { code: 403, msg: 'invalid JWT' });
      return this.send(response, 200, this.user(email));
    }
    if (request.method === 'POST' && path.startsWith('/auth/v1/logout')) {
      if (!email) return this.send(response, 403, { code: 403, msg: 'invalid JWT' });
      for (const [token, owner] of [...this.refreshTokens]) {
        if (owner === email) this.refreshTokens.delete(token);
      }
      this.accessTokens.delete(bearer(request));
      response.writeHead(204).end();
      return;
    }
    this.send(response, 404, { message: 'not found' });
  }

  private user(email: string): Record<string, unknown> {
    return { id: this.accounts.get(email)?.userId, email, aud: 'authenticated' };
  }

  private sendSession(response: ServerResponse, email: string): void {
    const malformed = this.malformedTokenAnswers.shift();
    if (malformed !== undefined) return this.send(response, 200, malformed);
    const expiresAt = Math.floor(Date.now() / 1000) + this.accessLifetimeSeconds;
    const access = [
      base64url('{"alg":"HS256","typ":"JWT"}'),
      base64url(JSON.stringify({ sub: this.accounts.get(email)?.userId, exp: expiresAt })),
      base64url(`sig-${++this.issued}`),
    ].join('.');
    this.accessTokens.set(access, email);
    this.send(response, 200, {
      access_token: access,
      token_type: 'bearer',
      expires_in: this.accessLifetimeSeconds,
      expires_at: expiresAt,
      refresh_token: this.issueRefreshToken(email),
      user: this.user(email),
    });
  }

  private send(response: ServerResponse, status: number, body: unknown): void {
    response.writeHead(status, { 'Content-Type': 'application/json' }).end(JSON.stringify(body));
  }
}

function bearer(request: IncomingMessage): string {
  return (request.headers.authorization ?? '').replace(/^Bearer /, '');
}
