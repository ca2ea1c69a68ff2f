// The operator's whole view of cloud sync: a small button with the state,
// the sign-in and workspace dialogs, and once a workspace is chosen a menu
// with "Sync now", "Switch workspace" and "Sign out".
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '../../core/kit';
import { StatusButton, type CloudSyncButtonProps } from './status-button';
import { SyncDialogs } from './sync-dialogs';
import { useCloudSync, type CloudSync } from './use-cloud-sync';

function menuLine(sync: CloudSync): string {
  if (sync.progress) return sync.progress;
  if (sync.message) return sync.message;
  if (sync.lastSynced) return `Last synced ${new Date(sync.lastSynced).toLocaleString()}`;
  return sync.label;
}

export function CloudSyncButton({ placement = 'toolbar', environment }: CloudSyncButtonProps) {
  const sync = useCloudSync(environment);
  return (
    <>
      {sync.menuAvailable ? (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <StatusButton sync={sync} placement={placement} />
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end" className="w-64">
            <DropdownMenuLabel className="flex flex-col gap-0.5">
              <span className="truncate text-sm text-foreground">{sync.workspaceName}</span>
              <span className="truncate font-normal">{sync.email ?? 'Signed in'}</span>
            </DropdownMenuLabel>
            <DropdownMenuSeparator />
            <DropdownMenuItem disabled className="whitespace-normal">
              {menuLine(sync)}
            </DropdownMenuItem>
            <DropdownMenuSeparator />
            <DropdownMenuItem
              disabled={sync.busy || !sync.online}
              onSelect={() => void sync.syncNow()}
            >
              Sync now
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={sync.openWorkspaceChooser}>
              Switch workspace
            </DropdownMenuItem>
            <DropdownMenuSeparator />
            <DropdownMenuItem variant="destructive" onSelect={() => void sync.signOut()}>
              Sign out
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      ) : (
        <StatusButton sync={sync} placement={placement} onClick={sync.openFromButton} />
      )}
      <SyncDialogs sync={sync} />
    </>
  );
}
