// The operator's whole view of cloud sync: a small button with the state,
// the sign-in and workspace dialogs, and once a workspace is chosen a menu
// with "Sync now", "Switch workspace" and "Sign out".
import { CloudIcon, Loader2 } from 'lucide-react';
import { forwardRef, type ComponentProps } from 'react';
import {
  Button,
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '../../core/kit';
import type { SyncPanelEnvironment } from './panel-environment';
import { SyncDialogs } from './sync-dialogs';
import { useCloudSync, type CloudSync } from './use-cloud-sync';

export type CloudSyncPlacement = 'toolbar' | 'sidebar';

export interface CloudSyncButtonProps {
  placement?: CloudSyncPlacement;
  // Where the work goes; the build's backend and the page's database by default.
  environment?: SyncPanelEnvironment;
}

function tone(sync: CloudSync): string {
  if (!sync.online || sync.phase === 'error') {
    return 'border-amber-500/40 bg-amber-500/10 text-amber-400';
  }
  if (sync.phase === 'syncing') return 'text-white';
  if (sync.lastSynced) return 'border-[#1ed760]/40 bg-[#1ed760]/10 text-[#1ed760]';
  return 'text-white/60';
}

const StatusButton = forwardRef<
  HTMLButtonElement,
  ComponentProps<'button'> & { sync: CloudSync; placement: CloudSyncPlacement }
>(function StatusButton({ sync, placement, className, ...props }, ref) {
  return (
    <Button
      ref={ref}
      variant="outline"
      size="sm"
      data-sync-phase={sync.online ? sync.phase : 'offline'}
      disabled={sync.initializing || (sync.busy && sync.phase === 'syncing')}
      className={cn(tone(sync), placement === 'sidebar' && 'w-full justify-start', className)}
      {...props}
    >
      {sync.phase === 'syncing' ? (
        <Loader2 aria-hidden className="animate-spin" />
      ) : (
        <CloudIcon aria-hidden />
      )}
      <span>Sync</span>
      <span className="text-xs opacity-80">· {sync.label}</span>
    </Button>
  );
});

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
