// The sync button's face: its state, icon and colours, apart from the sign-in,
// the menu and the sync itself, so the first screen can draw it before those load.
import { CloudIcon, Loader2 } from 'lucide-react';
import { forwardRef, type ComponentProps } from 'react';
import { Button, cn } from '../../core/kit';
import type { SyncPanelEnvironment } from './panel-environment';
import { syncStatusLabel, type SyncPhase } from './sync-status';

export type CloudSyncPlacement = 'toolbar' | 'sidebar';

export interface CloudSyncButtonProps {
  placement?: CloudSyncPlacement;
  // Where the work goes; the build's backend and the page's database by default.
  environment?: SyncPanelEnvironment;
}

/** What the button shows of a sync's state. */
export interface SyncFace {
  online: boolean;
  phase: SyncPhase;
  lastSynced: string | null;
  label: string;
  initializing: boolean;
  busy: boolean;
}

export const onlineAtStart = () =>
  typeof navigator === 'undefined' ? true : navigator.onLine !== false;

/** A button's face as it starts, before its stored sign-in is read. */
export function startingSyncFace(online: boolean): SyncFace {
  return {
    online,
    phase: 'idle',
    lastSynced: null,
    label: syncStatusLabel('idle', online, null),
    initializing: true,
    busy: false,
  };
}

function tone(sync: SyncFace): string {
  if (!sync.online || sync.phase === 'error') {
    return 'border-amber-500/40 bg-amber-500/10 text-amber-400';
  }
  if (sync.phase === 'syncing') return 'text-white';
  if (sync.lastSynced) return 'border-[#1ed760]/40 bg-[#1ed760]/10 text-[#1ed760]';
  return 'text-white/60';
}

export const StatusButton = forwardRef<
  HTMLButtonElement,
  ComponentProps<'button'> & { sync: SyncFace; placement: CloudSyncPlacement }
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
