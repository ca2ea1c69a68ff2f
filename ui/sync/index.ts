// Cloud sync: where and as whom to sync, the page's backend client, the
// session and its storage through the host, and the engine's sign-in half.
export {
  clearSyncWorkspace,
  getOrCreateDeviceId,
  getSyncClient,
  getSyncWorkspaceId,
  getSyncWorkspaceName,
  isMainAppWindow,
  isSyncConfigured,
  loadSyncConfig,
  NO_SECURE_RANDOM,
  NOT_IN_MAIN_WINDOW,
  readSyncBuildConfig,
  resetSyncClient,
  setSyncWorkspace,
  toSyncSession,
  watchAuthSession,
  type SyncBuildSettings,
  type SyncClientSettings,
  type SyncConfig,
  type SyncSession,
  type SyncSessionCallback,
} from './desktop-sync-supabase-client';
export { clearSyncSession, loadSyncSession, saveSyncSession } from './desktop-sync-session';
export {
  createBackendSyncEngine,
  createSyncEngine,
  disabledSyncEngine,
  expiredSignInMessage,
  NOT_IN_THIS_BUILD,
  RESTORE_FAILED,
  SIGN_IN_FAILED,
  type BackendSyncEngine,
  type BackendSyncEngineOptions,
  type SyncDataOperations,
  type SyncEngine,
  type SyncSignIn,
  type SyncStatus,
} from './sync-engine';
export {
  requireStoredSession,
  resetSyncForNewWorkspace,
  restoreSavedSync,
  STORED_SESSION_UNREADABLE,
  type RestoreSavedSyncResult,
} from './panel-routines';
export { BackendClient, type AuthEvent } from './backend/backend-client';
export { BackendFailure, type BackendSession, type BackendUser } from './backend/backend-answers';
export * from './sync-protocol-types';
