// The in-memory sync session of the page and its stored half in the host's
// credential store (refresh token and user id only: the access token never
// leaves this page). Writes to the store run one after another, and an older
// session never overwrites a newer one.
import { QUARN_PLATFORM_NAME } from '../core/build-settings';
import { invoke, isDesktopShell } from '../core/shell';
import type { SyncSession } from './desktop-sync-supabase-client';

export const LOAD_FAILED = 'Could not read your saved sign-in on this computer. ';
export const SAVE_NOT_VERIFIED = `Could not save your sign-in on this computer. ${QUARN_PLATFORM_NAME} did not store the credential — try signing in again.`;
export const SAVE_FAILED = 'Could not save your sign-in to this computer. ';
export const CLEAR_FAILED = 'Could not clear your saved sign-in. ';

const VERIFY_FAILED_MARK = 'sync_session_save_verify_failed';

let current: SyncSession | null = null;
let newestExpiry: number | null = null;
let chain: Promise<void> = Promise.resolve();
// Raised by a clear: a write still waiting its turn then never reaches the
// host, so a sign-out cannot be undone by a save queued before it.
let generation = 0;

// The text of a host failure: an error's message, or the rejection itself
// when the host sent a plain string.
function failureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (typeof failure === 'string') return failure;
  return 'Unknown error';
}

function storedText(fields: Record<string, unknown>, camel: string, snake: string): string {
  const value = fields[camel] ?? fields[snake];
  return typeof value === 'string' ? value.trim() : '';
}

export async function loadSyncSession(): Promise<SyncSession | null> {
  if ((current && current.accessToken.trim() !== '') || !isDesktopShell()) return current;
  let answer: unknown;
  try {
    answer = await invoke<unknown>('sync_session_load');
  } catch (failure) {
    throw new Error(LOAD_FAILED + failureText(failure), { cause: failure });
  }
  if (typeof answer === 'object' && answer !== null && !Array.isArray(answer)) {
    const fields = answer as Record<string, unknown>;
    const refreshToken = storedText(fields, 'refreshToken', 'refresh_token');
    const userId = storedText(fields, 'userId', 'user_id');
    if (refreshToken && userId) {
      current = {
        accessToken: current?.accessToken ?? '',
        expiresAt: current?.expiresAt ?? null,
        email: current?.email ?? null,
        refreshToken,
        userId,
      };
    }
  }
  return current;
}

export async function saveSyncSession(session: SyncSession): Promise<void> {
  current = session;
  if (!isDesktopShell()) return;
  const expiry = session.expiresAt ?? 0;
  if (newestExpiry !== null && expiry < newestExpiry) return;
  newestExpiry = expiry;

  const { refreshToken, userId } = session;
  const queuedIn = generation;
  const write = chain.then(() =>
    queuedIn === generation
      ? invoke<null>('sync_session_save', { session: { refreshToken, userId } })
      : null,
  );
  // The next write waits for this one whether it worked or not.
  chain = write.then(
    () => undefined,
    () => undefined,
  );
  try {
    await write;
  } catch (failure) {
    current = null;
    newestExpiry = null;
    const text = failureText(failure);
    if (text.toLowerCase().includes(VERIFY_FAILED_MARK))
      throw new Error(SAVE_NOT_VERIFIED, { cause: failure });
    throw new Error(SAVE_FAILED + text, { cause: failure });
  }
}

export async function clearSyncSession(): Promise<void> {
  current = null;
  newestExpiry = null;
  // Writes already on their way still finish, but nothing waits behind them.
  chain = Promise.resolve();
  generation += 1;
  if (!isDesktopShell()) return;
  try {
    await invoke<null>('sync_session_clear');
  } catch (failure) {
    throw new Error(CLEAR_FAILED + failureText(failure), { cause: failure });
  }
}
