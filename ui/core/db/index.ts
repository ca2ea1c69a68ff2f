export {
  getDesktopDatabase,
  isDesktopDatabaseOpen,
  readEarly,
  OUTSIDE_DESKTOP_MESSAGE,
  type DesktopDatabase,
  type ExecuteResult,
  type SqlRow,
  type SqlValue,
} from './desktop-database';
export { nowIso } from './now-iso';
export { getMeta, setMeta } from './meta';
export { META_KEYS, type MetaKey, type MetaKeyInfo } from './meta-keys';
export { markSyncDirty, SYNCED_TABLES, type SyncedTable } from './sync-dirty';
export { isDesktopShell } from '../shell';
