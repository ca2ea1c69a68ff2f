// The transport bar: previous, the large next, and the toggles for blackout,
// phone clickers, continuous scroll and, while a video plays, the mutes.
import { ChevronLeft, ChevronRight, EyeOff, Hand, Pause, Volume2, VolumeX } from 'lucide-react';
import { cn } from '../../../core/kit';
import type { RunDeckViewModel } from '../use-run-deck';
import { DeckToggleButton } from './deck-toggle-button';

/** Continuous scroll is a song's own look effect, so its toggle only shows there. */
export function showsScrollToggle(deck: RunDeckViewModel): boolean {
  return deck.derived.current?.kind === 'song' && deck.derived.look.effect === 'continuous_scroll';
}

export function DeckTransport({ deck }: { deck: RunDeckViewModel }) {
  const t = deck.transport;
  return (
    <div
      role="toolbar"
      aria-label="Transport"
      data-slot="transport"
      className="flex flex-wrap items-center gap-2 rounded-xl border border-white/10 bg-white/[0.03] p-2"
    >
      <button
        type="button"
        title="Previous slide (Left)"
        disabled={!t.canGoBack}
        onClick={() => t.previous()}
        className="inline-flex h-14 items-center gap-1 rounded-lg border border-white/10 bg-white/5 px-4 text-sm font-medium text-white hover:bg-white/10 disabled:opacity-40"
      >
        <ChevronLeft aria-hidden="true" className="size-5" />
        Previous
      </button>
      <button
        type="button"
        title="Next slide (Right or Space)"
        aria-label={t.nextLabel}
        disabled={!t.canGoOn}
        onClick={() => void t.next()}
        className={cn(
          'inline-flex h-14 min-w-56 flex-1 items-center justify-between gap-3 rounded-lg px-5 text-left font-semibold disabled:opacity-40',
          'bg-amber-400 text-black hover:bg-amber-300',
        )}
      >
        <span className="flex flex-col leading-tight">
          <span className="text-base">{t.nextLabel}</span>
          <span data-slot="next-subline" className="text-xs font-normal text-black/70">
            {t.nextSubline}
          </span>
        </span>
        <ChevronRight aria-hidden="true" className="size-6" />
      </button>
      <span aria-hidden="true" className="mx-1 h-10 w-px bg-white/10" />
      <DeckToggleButton
        pressed={t.blackout}
        icon={<EyeOff className="size-4" />}
        label={t.blackout ? 'Restore screens' : 'Blackout'}
        stateLine={t.blackout ? 'Blackout is ON · B' : 'Screens are live · B'}
        tooltip="Blackout the screens (B)"
        onClick={() => t.toggleBlackout()}
      />
      <DeckToggleButton
        pressed={t.clickerLocked}
        icon={<Hand className="size-4" />}
        label={t.clickerLocked ? 'Clickers paused' : 'Clickers on'}
        stateLine={t.clickerLocked ? 'Tap to let phones move slides' : 'Tap to pause phones'}
        tooltip={
          t.clickerLocked
            ? 'Allow phones on the clicker link to change slides'
            : 'Clickers can watch but cannot change slides'
        }
        onClick={() => t.toggleClickerLocked()}
      />
      {showsScrollToggle(deck) && (
        <DeckToggleButton
          pressed={t.scrollPaused}
          icon={<Pause className="size-4" />}
          label={t.scrollPaused ? 'Resume scroll' : 'Pause scroll'}
          stateLine={t.scrollPaused ? 'Lyrics stay on this slide' : 'Auto-scroll is running'}
          tooltip={t.scrollPaused ? 'Resume continuous scroll' : 'Pause continuous scroll'}
          onClick={() => t.toggleScrollPaused()}
        />
      )}
      {t.videoPlaying && (
        <>
          <DeckToggleButton
            pressed={t.projectorMuted}
            icon={
              t.projectorMuted ? <VolumeX className="size-4" /> : <Volume2 className="size-4" />
            }
            label={t.projectorMuted ? 'Muted' : 'Mute'}
            stateLine="Projector · M"
            tooltip={t.projectorMuted ? 'Unmute the projector (M)' : 'Mute the projector (M)'}
            onClick={() => t.toggleProjectorMute()}
          />
          <DeckToggleButton
            pressed={t.deckMuted}
            tone="neutral"
            icon={t.deckMuted ? <VolumeX className="size-4" /> : <Volume2 className="size-4" />}
            label={t.deckMuted ? 'Deck muted' : 'Mute deck'}
            stateLine="This preview only"
            tooltip={
              t.deckMuted ? 'Unmute this operator preview' : 'Mute this operator preview only'
            }
            onClick={() => t.toggleDeckMute()}
          />
        </>
      )}
    </div>
  );
}
