// What the sync button says about itself, and the panel's own sentences.
import { QUARN_PLATFORM_NAME } from '../../core/build-settings';
import { siteHost } from '../site-host';

export type SyncPhase = 'idle' | 'syncing' | 'synced' | 'error' | 'offline';

export function syncStatusLabel(phase: SyncPhase, online: boolean, lastSynced: string | null) {
  const shown = online ? phase : 'offline';
  if (shown === 'offline') return 'Offline';
  if (shown === 'syncing') return 'Syncing';
  if (shown === 'error') return 'Sync error';
  return lastSynced ? 'Synced' : 'Not synced yet';
}

export const CONNECT_TO_SYNC = 'Connect to the internet to sync.';
export const SYNC_FAILED = 'Sync failed.';
export const WORKSPACES_LOAD_FAILED = 'Could not load workspaces.';
export const START_WORKSPACE_FAILED = 'Could not start sync for this workspace.';
export const SUSPENDED_WORKSPACE =
  'This workspace is suspended. Choose another workspace or contact support.';

export const notInThisBuildText = (siteUrl?: string) =>
  `Cloud sync is not available in this build. Install the latest Quarn for ${QUARN_PLATFORM_NAME} from ${siteHost(siteUrl)}/download.`;

export const noWorkspacesText = (siteUrl?: string) =>
  `You are not a member of any workspace yet. Create one at ${siteHost(siteUrl)}.`;

export const signInDescription = (siteUrl?: string) =>
  `Use the same email and password as ${siteHost(siteUrl)}. Your library on this PC stays local until you sync.`;

export function roleText(role: string, suspended: boolean): string {
  const named = role.charAt(0).toUpperCase() + role.slice(1);
  return suspended ? `${named} · suspended` : named;
}
