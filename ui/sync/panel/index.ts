// The sync status panel: the sync button with its menu and dialogs.
export {
  CloudSyncButton,
  type CloudSyncButtonProps,
  type CloudSyncPlacement,
} from './cloud-sync-button';
export type { SyncPanelEnvironment } from './panel-environment';
export { syncStatusLabel, type SyncPhase } from './sync-status';
