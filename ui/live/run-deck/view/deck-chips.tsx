// The deck's status chip (what the audience sees right now) and the sync chip
// (whether the deck state holder has loaded its place).
import { cn } from '../../../core/kit';
import type { RunDeckStatus } from '../run-deck-types';

const STATUS_TEXT: Record<RunDeckStatus, string> = {
  live: 'ON AIR',
  blackout: 'BLACKOUT',
  end: 'END OF SETLIST',
  ready: 'READY',
};

export function DeckStatusChip({ status }: { status: RunDeckStatus }) {
  return (
    <span
      data-slot="deck-status"
      data-status={status}
      className={cn(
        'inline-flex items-center gap-1.5 rounded-full px-2.5 py-0.5 text-[11px] font-bold tracking-wide',
        status === 'live' && 'bg-emerald-500/15 text-emerald-300',
        status === 'blackout' && 'bg-amber-500/15 text-amber-300',
        (status === 'end' || status === 'ready') && 'bg-white/10 text-white/70',
      )}
    >
      {status === 'live' && (
        <span aria-hidden="true" className="quarn-onair-dot size-2 rounded-full bg-emerald-400" />
      )}
      {STATUS_TEXT[status]}
    </span>
  );
}

export function DeckSyncChip({ ready }: { ready: boolean }) {
  return (
    <span
      data-slot="deck-sync"
      className="inline-flex items-center gap-1.5 rounded-full bg-white/5 px-2.5 py-0.5 text-[11px] text-white/70"
    >
      {ready && <span aria-hidden="true" className="size-2 rounded-full bg-emerald-400" />}
      {ready ? 'Local' : 'Starting'}
    </span>
  );
}
