// The sync status panel: the sync button with its menu and dialogs. The button
// itself (cloud-sync-button.tsx) is loaded on its own by a page that draws its
// face first (status-button.tsx).
export {
  onlineAtStart,
  startingSyncFace,
  StatusButton,
  type CloudSyncButtonProps,
  type CloudSyncPlacement,
  type SyncFace,
} from './status-button';
export type { SyncPanelEnvironment } from './panel-environment';
export { syncStatusLabel, type SyncPhase } from './sync-status';
