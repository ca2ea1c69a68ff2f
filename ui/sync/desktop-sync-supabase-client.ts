// Where and as whom to sync: the backend settings of this build, the chosen
// workspace and this installation's device id in the meta table, and the one
// backend client of the page.
import { QUARN_SUPABASE_ANON_KEY, QUARN_SUPABASE_URL } from '../core/build-settings';
import { getMeta, setMeta, type DesktopDatabase } from '../core/db';
import { currentWindowLabel, isDesktopShell } from '../core/shell';
import { BackendClient } from './backend/backend-client';
import type { BackendSession } from './backend/backend-answers';

export interface SyncBuildSettings {
  supabaseUrl?: string;
  supabaseAnonKey?: string;
}

export interface SyncConfig {
  supabaseUrl: string;
  supabaseAnonKey: string;
  workspaceId: string | null;
}

export interface SyncClientSettings {
  supabaseUrl: string;
  supabaseAnonKey: string;
  // Tests shorten it; the client's own default holds otherwise.
  requestTimeoutMs?: number;
}

export interface SyncSession {
  accessToken: string;
  refreshToken: string;
  expiresAt: number | null;
  userId: string;
  email: string | null;
}

export type SyncSessionCallback = (session: SyncSession | null) => void | Promise<void>;

export const NOT_IN_MAIN_WINDOW = 'Cloud sync is only available in the main app window.';
export const NO_SECURE_RANDOM = 'Secure device id is unavailable in this environment.';

const BUILT_IN: SyncBuildSettings = {
  supabaseUrl: QUARN_SUPABASE_URL,
  supabaseAnonKey: QUARN_SUPABASE_ANON_KEY,
};

function present(value: string | undefined): string | undefined {
  const trimmed = value?.trim();
  return trimmed ? trimmed : undefined;
}

// The two build settings that are present, trimmed.
export function readSyncBuildConfig(built: SyncBuildSettings = BUILT_IN): SyncBuildSettings {
  const out: SyncBuildSettings = {};
  const url = present(built.supabaseUrl);
  const key = present(built.supabaseAnonKey);
  if (url) out.supabaseUrl = url;
  if (key) out.supabaseAnonKey = key;
  return out;
}

export function isSyncConfigured(built: SyncBuildSettings = BUILT_IN): boolean {
  const config = readSyncBuildConfig(built);
  return config.supabaseUrl !== undefined && config.supabaseAnonKey !== undefined;
}

export async function loadSyncConfig(
  built: SyncBuildSettings = BUILT_IN,
  database?: DesktopDatabase,
): Promise<SyncConfig | null> {
  const { supabaseUrl, supabaseAnonKey } = readSyncBuildConfig(built);
  if (!supabaseUrl || !supabaseAnonKey) return null;
  return { supabaseUrl, supabaseAnonKey, workspaceId: await getSyncWorkspaceId(database) };
}

async function trimmedMeta(
  key: 'sync_workspace_id' | 'sync_workspace_name',
  database?: DesktopDatabase,
): Promise<string | null> {
  const value = (await getMeta(key, database))?.trim();
  return value ? value : null;
}

export function getSyncWorkspaceId(database?: DesktopDatabase): Promise<string | null> {
  return trimmedMeta('sync_workspace_id', database);
}

export function getSyncWorkspaceName(database?: DesktopDatabase): Promise<string | null> {
  return trimmedMeta('sync_workspace_name', database);
}

export async function setSyncWorkspace(
  id: string,
  name: string,
  database?: DesktopDatabase,
): Promise<void> {
  await setMeta('sync_workspace_id', id.trim(), database);
  await setMeta('sync_workspace_name', name.trim(), database);
}

export async function clearSyncWorkspace(database?: DesktopDatabase): Promise<void> {
  await setMeta('sync_workspace_id', '', database);
  await setMeta('sync_workspace_name', '', database);
}

// Made once per database and kept, so the backend can tell this computer's
// changes from every other's, also across restarts.
export async function getOrCreateDeviceId(
  database?: DesktopDatabase,
  // The page's cryptographic random source; null stands for a page without one.
  random: { randomUUID?: () => string } | null = globalThis.crypto ?? null,
): Promise<string> {
  const stored = (await getMeta('device_id', database))?.trim();
  if (stored) return stored;
  if (typeof random?.randomUUID !== 'function') throw new Error(NO_SECURE_RANDOM);
  const id = random.randomUUID().replace(/-/g, '').toLowerCase();
  await setMeta('device_id', id, database);
  return id;
}

export function isMainAppWindow(): boolean {
  if (!isDesktopShell()) return true;
  return currentWindowLabel() === 'main';
}

export function toSyncSession(session: BackendSession): SyncSession {
  return {
    accessToken: session.accessToken,
    refreshToken: session.refreshToken,
    expiresAt: session.expiresAt,
    userId: session.user.id,
    email: session.user.email,
  };
}

// Follows the client's sign-in events: a new or refreshed session, or the end of one.
export function watchAuthSession(client: BackendClient, callback: SyncSessionCallback): () => void {
  return client.onAuthStateChange(async (event, session) => {
    if ((event === 'TOKEN_REFRESHED' || event === 'SIGNED_IN') && session) {
      await callback(toSyncSession(session));
    } else if (event === 'SIGNED_OUT') {
      await callback(null);
    }
  });
}

let client: BackendClient | null = null;
let stopWatching: (() => void) | null = null;

// The page's one client: later calls answer it whatever they pass.
export function getSyncClient(
  settings: SyncClientSettings,
  callback?: SyncSessionCallback,
): BackendClient {
  if (!isMainAppWindow()) throw new Error(NOT_IN_MAIN_WINDOW);
  if (client) return client;
  client = new BackendClient({
    url: settings.supabaseUrl,
    anonKey: settings.supabaseAnonKey,
    autoRefreshToken: true,
    requestTimeoutMs: settings.requestTimeoutMs,
  });
  if (callback) stopWatching = watchAuthSession(client, callback);
  return client;
}

export function resetSyncClient(): void {
  stopWatching?.();
  stopWatching = null;
  client?.stop();
  client = null;
}
