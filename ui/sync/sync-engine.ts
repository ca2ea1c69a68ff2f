// The sync engine: its status, signing in and out, restoring a saved sign-in,
// and the data operations of a run (backend/data-operations.ts). An engine is
// cheap and made per action; every engine shares the page's one backend client.
import { QUARN_PUBLIC_SITE_URL } from '../core/build-settings';
import {
  getSyncClient,
  loadSyncConfig,
  resetSyncClient,
  toSyncSession,
  type SyncClientSettings,
  type SyncConfig,
  type SyncSession,
} from './desktop-sync-supabase-client';
import { clearSyncSession, saveSyncSession } from './desktop-sync-session';
import { siteHost } from './site-host';
import { createDataOperations } from './backend/data-operations';
import type { SyncDataOperations } from './sync-protocol-types';

export type { SyncDataOperations } from './sync-protocol-types';

export type SyncStatus =
  | { state: 'disabled'; reason: string }
  | { state: 'error'; message: string }
  | { state: 'signed_out' }
  | { state: 'ready' };

export interface SyncSignIn {
  getStatus(): SyncStatus;
  signInWithPassword(email: string, password: string): Promise<SyncSession>;
  signOut(): Promise<void>;
  restoreSession(saved: SyncSession): Promise<void>;
}

export type SyncEngine = SyncSignIn & SyncDataOperations;

export const NOT_IN_THIS_BUILD = 'Cloud sync is not available in this build.';
export const SIGN_IN_FAILED = 'Sign-in failed.';
export const RESTORE_FAILED =
  'Could not restore your saved sign-in. Sign in again to sync this computer.';

export function expiredSignInMessage(siteUrl: string = QUARN_PUBLIC_SITE_URL): string {
  return `Your saved sign-in expired. Sign in again with the same email and password you use on ${siteHost(siteUrl)}.`;
}

export function disabledSyncEngine(reason: string): SyncEngine {
  return {
    getStatus: () => ({ state: 'disabled', reason }),
    signInWithPassword: () => Promise.reject(new Error(reason)),
    signOut: () => Promise.resolve(),
    restoreSession: () => Promise.reject(new Error(reason)),
    pullEntities: () => Promise.resolve([]),
    pullEntityKeys: () => Promise.resolve([]),
    pushEntities: () => Promise.resolve({ accepted: [], rejected: [], skipped: [] }),
    touchDevice: () => Promise.resolve(),
    getPullCursor: () => Promise.resolve(null),
    setPullCursor: () => Promise.resolve(),
    pullWebLibraryKind: () => Promise.resolve({ rows: [], complete: true }),
  };
}

export interface BackendSyncEngineOptions {
  // Hands every new session to storage, or null when the sign-in ended.
  onSession: (session: SyncSession | null) => Promise<void>;
  // The public site named in the expired-sign-in text.
  publicSiteUrl?: string;
}

// The engine over the backend. `recordFailure` is how the data operations
// report a backend error so that getStatus answers it.
export interface BackendSyncEngine extends SyncEngine {
  readonly config: SyncConfig & SyncClientSettings;
  isSignedIn(): boolean;
  recordFailure<T>(work: () => Promise<T>): Promise<T>;
}

function errorText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return typeof failure === 'string' ? failure : '';
}

export function createBackendSyncEngine(
  config: SyncConfig & SyncClientSettings,
  options: BackendSyncEngineOptions,
): BackendSyncEngine {
  let signedIn = false;
  let lastError: string | null = null;
  const client = () => getSyncClient(config, options.onSession);

  const fail = (message: string): never => {
    lastError = message;
    throw new Error(message);
  };

  const recordFailure = async <T>(work: () => Promise<T>): Promise<T> => {
    lastError = null;
    try {
      return await work();
    } catch (failure) {
      lastError = errorText(failure);
      throw failure;
    }
  };

  return {
    ...createDataOperations({
      client,
      workspaceId: config.workspaceId,
      isSignedIn: () => signedIn,
      recordFailure,
      publicSiteUrl: options.publicSiteUrl,
    }),
    config,
    isSignedIn: () => signedIn,
    recordFailure,

    getStatus() {
      if (lastError !== null) return { state: 'error', message: lastError };
      if (!signedIn || !config.workspaceId) return { state: 'signed_out' };
      return { state: 'ready' };
    },

    async signInWithPassword(email, password) {
      lastError = null;
      const { session, error } = await client().signInWithPassword(email, password);
      if (error || !session) return fail(error?.message || SIGN_IN_FAILED);
      signedIn = true;
      const synced = toSyncSession(session);
      await options.onSession(synced);
      return synced;
    },

    async signOut() {
      lastError = null;
      signedIn = false;
      await client().signOut();
      await options.onSession(null);
      resetSyncClient();
    },

    async restoreSession(saved) {
      lastError = null;
      const backend = client();
      if (saved.accessToken.trim() !== '') {
        const { session, error } = await backend.setSession(saved.accessToken, saved.refreshToken);
        if (error || !session) {
          signedIn = false;
          return fail(error?.message || RESTORE_FAILED);
        }
      }
      const { session, error } = await backend.refreshSession(saved.refreshToken);
      if (error || !session) {
        signedIn = false;
        const message = expiredSignInMessage(options.publicSiteUrl);
        lastError = message;
        await backend.signOut();
        throw new Error(message);
      }
      signedIn = true;
      await options.onSession(toSyncSession(session));
    },
  };
}

// A new engine over the build's backend, storing each session it is handed;
// a build without a backend gets the disabled engine.
export async function createSyncEngine(): Promise<SyncEngine> {
  const config = await loadSyncConfig();
  if (!config) return disabledSyncEngine(NOT_IN_THIS_BUILD);
  return createBackendSyncEngine(config, {
    onSession: (session) => (session ? saveSyncSession(session) : clearSyncSession()),
  });
}
