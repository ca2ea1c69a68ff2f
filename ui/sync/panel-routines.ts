// The session routines of the sync status panel: restoring a saved sign-in at
// its start, and starting afresh when the workspace changes.
import { getDesktopDatabase, setMeta, SYNCED_TABLES, type DesktopDatabase } from '../core/db';
import {
  getSyncWorkspaceName,
  loadSyncConfig,
  type SyncBuildSettings,
  type SyncSession,
} from './desktop-sync-supabase-client';
import { clearSyncSession, loadSyncSession, saveSyncSession } from './desktop-sync-session';
import { createBackendSyncEngine, RESTORE_FAILED } from './sync-engine';

export type RestoreSavedSyncResult =
  | { status: 'none' }
  | {
      status: 'restored';
      session: SyncSession;
      workspaceId: string | null;
      workspaceName: string | null;
    }
  | { status: 'failed'; message: string };

export const STORED_SESSION_UNREADABLE =
  'Your sign-in could not be read on this computer. Try signing in again. If this keeps happening, restart the app.';

export interface RestoreSavedSyncOptions {
  built?: SyncBuildSettings;
  database?: DesktopDatabase;
  requestTimeoutMs?: number;
}

export async function restoreSavedSync(
  options: RestoreSavedSyncOptions = {},
): Promise<RestoreSavedSyncResult> {
  const config = await loadSyncConfig(options.built, options.database);
  if (!config) return { status: 'none' };
  const saved = await loadSyncSession();
  if (!saved) return { status: 'none' };
  const engine = createBackendSyncEngine(
    { ...config, requestTimeoutMs: options.requestTimeoutMs },
    { onSession: (session) => (session ? saveSyncSession(session) : clearSyncSession()) },
  );
  try {
    await engine.restoreSession(saved);
  } catch (failure) {
    await clearSyncSession().catch(() => undefined);
    const message = failure instanceof Error ? failure.message.trim() : '';
    return { status: 'failed', message: message || RESTORE_FAILED };
  }
  return {
    status: 'restored',
    session: (await loadSyncSession()) ?? saved,
    workspaceId: config.workspaceId,
    workspaceName: await getSyncWorkspaceName(options.database),
  };
}

// Every synced row goes to the new workspace as if never synced; the last
// sync time no longer says anything about it.
export async function resetSyncForNewWorkspace(database?: DesktopDatabase): Promise<void> {
  const db = database ?? (await getDesktopDatabase());
  for (const table of SYNCED_TABLES) {
    await db.execute(
      `UPDATE ${table} SET sync_version = 0, sync_dirty = 1, last_modified_device_id = NULL`,
    );
  }
  await setMeta('sync_last_synced_at', '', db);
}

export async function requireStoredSession(
  session: SyncSession | null,
  loader: () => Promise<SyncSession | null>,
): Promise<SyncSession> {
  const stored = session ?? (await loader());
  if (!stored || !stored.refreshToken?.trim() || !stored.userId?.trim()) {
    throw new Error(STORED_SESSION_UNREADABLE);
  }
  return stored;
}
