// The notices above the cards: a look waiting for the next slide, and the
// reminder that the audience output is not open yet.
import type { ReactNode } from 'react';
import { Button, cn } from '../../../core/kit';
import type { RunDeckViewModel } from '../use-run-deck';

export interface DeckNoticeProps {
  tone?: 'neutral' | 'amber';
  icon?: ReactNode;
  title: string;
  text: string;
  actions?: ReactNode;
  slim?: boolean;
}

export function DeckNotice({
  tone = 'neutral',
  icon,
  title,
  text,
  actions,
  slim,
}: DeckNoticeProps) {
  return (
    <div
      role="note"
      aria-label={title}
      className={cn(
        'flex items-center gap-3 rounded-lg border text-sm',
        slim ? 'px-3 py-1.5' : 'px-4 py-3',
        tone === 'amber'
          ? 'border-amber-400/40 bg-amber-500/10 text-amber-100'
          : 'border-white/10 bg-white/5 text-white/85',
      )}
    >
      {icon !== undefined && <span aria-hidden="true">{icon}</span>}
      <div className="min-w-0 flex-1">
        <p className="font-medium">{title}</p>
        <p className="text-xs text-white/60">{text}</p>
      </div>
      {actions !== undefined && <div className="flex shrink-0 gap-2">{actions}</div>}
    </div>
  );
}

export function DeckNotices({ deck, slim }: { deck: RunDeckViewModel; slim?: boolean }) {
  return (
    <>
      {deck.look.pending && (
        <DeckNotice
          tone="amber"
          slim={slim}
          title="Look changes on next slide"
          text="The previewed theme applies when you advance."
        />
      )}
      {deck.projectionBanner.shown && (
        <DeckNotice
          slim={slim}
          title="Audience output is not open."
          text="Open the audience window on your projector display. Slide changes sync locally."
          actions={
            <>
              <Button size="sm" onClick={() => void deck.audience.openOutput()}>
                Open audience output
              </Button>
              <Button size="sm" variant="ghost" onClick={() => deck.projectionBanner.dismiss()}>
                Dismiss
              </Button>
            </>
          }
        />
      )}
    </>
  );
}
