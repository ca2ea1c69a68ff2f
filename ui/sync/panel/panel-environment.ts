// Where the panel's work goes: the build's backend and the page's database
// unless a caller (a test, say) brings its own.
import { getMeta, type DesktopDatabase } from '../../core/db';
import { clearSyncSession, saveSyncSession } from '../desktop-sync-session';
import {
  loadSyncConfig,
  type SyncBuildSettings,
  type SyncConfig,
} from '../desktop-sync-supabase-client';
import {
  createBackendSyncEngine,
  disabledSyncEngine,
  NOT_IN_THIS_BUILD,
  type SyncEngine,
} from '../sync-engine';

export interface SyncPanelEnvironment {
  built?: SyncBuildSettings;
  database?: DesktopDatabase;
  requestTimeoutMs?: number;
  publicSiteUrl?: string;
}

export async function panelConfig(environment: SyncPanelEnvironment) {
  const config = await loadSyncConfig(environment.built, environment.database);
  return config ? { ...config, requestTimeoutMs: environment.requestTimeoutMs } : null;
}

// As createSyncEngine, over the environment's backend and database.
export async function createPanelEngine(environment: SyncPanelEnvironment): Promise<SyncEngine> {
  const config: (SyncConfig & { requestTimeoutMs?: number }) | null =
    await panelConfig(environment);
  if (!config) return disabledSyncEngine(NOT_IN_THIS_BUILD);
  return createBackendSyncEngine(config, {
    onSession: (session) => (session ? saveSyncSession(session) : clearSyncSession()),
    publicSiteUrl: environment.publicSiteUrl,
  });
}

export async function readLastSynced(environment: SyncPanelEnvironment): Promise<string | null> {
  const value = (await getMeta('sync_last_synced_at', environment.database))?.trim();
  return value ? value : null;
}
