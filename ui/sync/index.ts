// Cloud sync: where and as whom to sync, the page's backend client, the
// session and its storage through the host, the engine (sign-in and the
// backend's data operations), the workspace list and the web-library pull.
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
export { NO_WORKSPACE, NOT_SIGNED_IN } from './backend/data-operations';
export { quoteFilterValue } from './backend/filter-text';
export { LIBRARY_PULL_FAILED } from './backend/library-pull';
export {
  listSyncWorkspaces,
  SIGN_IN_TO_CHOOSE,
  WORKSPACES_FAILED,
  type WorkspaceChoice,
} from './backend/workspace-list';
export {
  mapWebProgramEntry,
  pullWebLibrary,
  SKIPPED_ENTRIES_LOG,
  type EntrySkipReason,
  type WebLibraryPullResult,
} from './web-library';
export { BackendFailure, type BackendSession, type BackendUser } from './backend/backend-answers';
export * from './sync-protocol-types';
