// The "Live" card: what the audience sees now, or the blackout card while the
// screens are black.
import { cn } from '../../../core/kit';
import { OverlayStageFrame } from '../../overlay-editor';
import type { RunDeckViewModel } from '../use-run-deck';
import { DeckStage } from './deck-stage';

export function DeckLiveCard({ deck }: { deck: RunDeckViewModel }) {
  const { derived, transport } = deck;
  const blackout = transport.blackout;
  const onAir = derived.onAir;
  const slide = derived.currentSlide;
  const title = derived.current?.title ?? '';
  return (
    <section aria-label="Live" data-slot="live-card" className="flex min-w-0 flex-col gap-2">
      <header className="flex items-center gap-2">
        <h2
          className={cn(
            'text-sm font-semibold',
            onAir ? 'text-emerald-300' : blackout ? 'text-amber-300' : 'text-white/70',
          )}
        >
          Live
        </h2>
        {onAir && (
          <span className="rounded bg-emerald-500/20 px-1.5 text-[10px] font-bold text-emerald-300">
            ON AIR
          </span>
        )}
      </header>
      <div
        data-slot="live-frame"
        data-state={onAir ? 'onair' : blackout ? 'blackout' : 'idle'}
        className={cn(
          'quarn-entry-still relative aspect-video w-full overflow-hidden rounded-lg border-2 bg-black',
          onAir && 'border-emerald-400 shadow-[0_0_24px_rgba(30,215,96,0.35)]',
          blackout && 'border-amber-400',
          !onAir && !blackout && 'border-white/10',
        )}
      >
        {blackout ? (
          <div className="flex h-full flex-col items-center justify-center gap-2 p-6 text-center">
            <p className="text-lg font-semibold text-amber-200">Blackout on</p>
            <p className="max-w-md text-sm text-white/60">
              Screens stay black. Slide changes continue underneath. Use Restore screens to go live
              again.
            </p>
            <button
              type="button"
              onClick={() => transport.toggleBlackout()}
              className="mt-2 rounded-md bg-amber-400 px-3 py-1.5 text-sm font-semibold text-black"
            >
              Restore screens
            </button>
          </div>
        ) : deck.stage.kind === 'none' && !deck.overlayEditor.editing ? (
          <p className="flex h-full items-center justify-center text-white/50">No slide</p>
        ) : (
          <OverlayStageFrame editor={deck.overlayEditor} look={derived.look}>
            <DeckStage deck={deck} />
          </OverlayStageFrame>
        )}
        {!blackout && slide?.label && (
          <span className="absolute top-2 left-2 rounded-full bg-black/70 px-2 py-0.5 text-xs text-white">
            {slide.label}
          </span>
        )}
      </div>
      <p data-slot="live-footer" className="truncate text-xs text-white/60">
        {slide === null
          ? 'No slide'
          : `${title} · slide ${deck.deck.slideIndex + 1} of ${derived.slideCount}`}
      </p>
    </section>
  );
}
