// The sync run: which rows travel, the conflict rule with its copies, the
// pull and apply, the push of dirty rows, and the run with its message.
export { applyRemoteEntities } from './apply-remote';
export {
  conflictCopyId,
  resolveSyncConflict,
  type ConflictOutcome,
  type ConflictSide,
} from './conflict-rule';
export {
  collectDirtyEntities,
  markEntitiesPushed,
  pushDirtyBatch,
  type DirtyBatch,
} from './dirty-push';
export {
  DEVICE_LABEL,
  NOT_READY,
  runMessage,
  runSync,
  SELECT_WORKSPACE,
  SIGN_IN_TO_SYNC,
  WEB_PULL_FAILED,
  type SyncRunContext,
  type SyncRunResult,
} from './run-sync';
export {
  canonicalSyncJson,
  ENTITY_TABLES,
  INVALID_ENTITY_ID,
  normalizeSyncValue,
  SYNC_BOOKKEEPING_COLUMNS,
  SYNC_PAYLOAD_COLUMNS,
} from './sync-columns';
export { upsertSyncedRow, type SyncedRowMarks } from './synced-row';
