// Reading the sync backend's answers: sessions, users and failures. Nothing
// here trusts the shape of what arrived.
export interface BackendUser {
  id: string;
  email: string | null;
}

export interface BackendSession {
  accessToken: string;
  refreshToken: string;
  // Seconds since the Unix epoch; null when the backend gave no lifetime.
  expiresAt: number | null;
  user: BackendUser;
}

export const BACKEND_TIMED_OUT = 'The sync server did not answer in time.';
export const BACKEND_UNREACHABLE =
  'Could not reach the sync server. Check your internet connection.';
export const BACKEND_UNREADABLE = 'The sync server sent an answer that could not be read.';

// A refused or failed request. `status` is the HTTP status, null when no
// answer came; `code` the backend's own error code when it sent one.
export class BackendFailure extends Error {
  constructor(
    message: string,
    readonly status: number | null,
    readonly code: string | null,
  ) {
    super(message);
    this.name = 'BackendFailure';
  }

  static timedOut(): BackendFailure {
    return new BackendFailure(BACKEND_TIMED_OUT, null, 'timeout');
  }

  static unreachable(): BackendFailure {
    return new BackendFailure(BACKEND_UNREACHABLE, null, 'unreachable');
  }
}

function record(value: unknown): Record<string, unknown> | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

function text(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value : null;
}

// The failure a refused request's body describes. The backend's auth service
// has said it as `msg`, `error_description`, `message` or `error` over time.
export function backendFailure(body: unknown, status: number | null): BackendFailure {
  const fields = record(body);
  const message =
    text(fields?.msg) ??
    text(fields?.error_description) ??
    text(fields?.message) ??
    text(fields?.error) ??
    (status === null
      ? BACKEND_UNREADABLE
      : `The sync server refused the request (HTTP ${status}).`);
  const code = text(fields?.error_code) ?? text(fields?.code) ?? null;
  return new BackendFailure(message, status, code);
}

export function readBackendUser(value: unknown): BackendUser {
  const fields = record(value);
  const id = text(fields?.id);
  if (!fields || !id) throw backendFailure(null, null);
  return { id, email: text(fields.email) };
}

// A token answer: access and refresh token, lifetime and user. Without a
// user or either token it is no session at all.
export function readBackendSession(value: unknown, nowMs: number): BackendSession {
  const fields = record(value);
  const accessToken = text(fields?.access_token);
  const refreshToken = text(fields?.refresh_token);
  if (!fields || !accessToken || !refreshToken) throw backendFailure(null, null);
  const user = readBackendUser(fields.user);
  let expiresAt: number | null = null;
  if (typeof fields.expires_at === 'number' && Number.isFinite(fields.expires_at)) {
    expiresAt = fields.expires_at;
  } else if (typeof fields.expires_in === 'number' && Number.isFinite(fields.expires_in)) {
    expiresAt = Math.floor(nowMs / 1000) + fields.expires_in;
  }
  return { accessToken, refreshToken, expiresAt, user };
}
