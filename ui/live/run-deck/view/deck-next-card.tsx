// The "Next slide" card: a preview of what the next press shows, where it
// sits in the setlist, and a small menu for the entry after this one.
import { useState } from 'react';
import { cn, Switch } from '../../../core/kit';
import { effectiveTempo } from '../../../library/songs/tempo';
import { DEFAULT_THEME_LOOK } from '../../../library/themes/theme-look';
import { applyLookOverride, lookOverrideTempo } from '../../../library/look-override/look-override';
import { NextSlidePreview } from '../../../present/renderers';
import type { RunDeckViewModel } from '../use-run-deck';

function slidesWord(count: number): string {
  return `${count} ${count === 1 ? 'slide' : 'slides'}`;
}

export function DeckNextCard({ deck }: { deck: RunDeckViewModel }) {
  const { derived, transport } = deck;
  const [menuOpen, setMenuOpen] = useState(false);
  const next = derived.nextSlide;
  const nextEntry = derived.nextEntry;
  // A slide of the next entry is drawn in that entry's own look.
  const entry = derived.nextInNextEntry ? nextEntry : derived.current;
  const override = deck.deck.override;
  const look = derived.nextInNextEntry
    ? applyLookOverride(nextEntry?.theme ?? DEFAULT_THEME_LOOK, override)
    : derived.look;
  const tempo = derived.nextInNextEntry
    ? effectiveTempo(lookOverrideTempo(override), nextEntry?.tempo, nextEntry?.bpm)
    : derived.tempo;
  const nextIndex = derived.nextInNextEntry ? 0 : deck.deck.slideIndex + 1;
  const nextCount = derived.slidesOf[deck.deck.songIndex + 1]?.length ?? 0;

  return (
    <section aria-label="Next slide" data-slot="next-card" className="flex min-w-0 flex-col gap-2">
      <header className="relative flex items-center gap-2">
        <h2 className={cn('text-sm font-semibold', next ? 'text-amber-300' : 'text-white/70')}>
          Next slide
        </h2>
        {next !== null && (
          <span className="rounded bg-amber-500/20 px-1.5 text-[10px] font-bold text-amber-300">
            {`NEXT · ${derived.nextSlideName}`}
          </span>
        )}
        <button
          type="button"
          aria-expanded={menuOpen}
          aria-haspopup="dialog"
          onClick={() => setMenuOpen((open) => !open)}
          className="ml-auto truncate rounded px-2 py-0.5 text-xs text-white/70 hover:bg-white/10"
        >
          {`Then: ${nextEntry?.title ?? 'End'}`}
        </button>
        {menuOpen && (
          <div
            role="dialog"
            aria-label="Next song"
            className="absolute top-7 right-0 z-20 flex w-72 flex-col gap-3 rounded-lg border border-white/10 bg-neutral-900 p-3 text-sm shadow-xl"
          >
            {nextEntry === null ? (
              <p className="text-white/60">Last song in the setlist</p>
            ) : (
              <div data-slot="next-entry">
                <p className="text-[11px] tracking-wide text-white/50 uppercase">
                  {nextEntry.kind}
                </p>
                <p className="font-medium text-white">{nextEntry.title}</p>
                <p className="text-xs text-white/60">{slidesWord(nextCount)}</p>
              </div>
            )}
            <button
              type="button"
              disabled={nextEntry === null}
              onClick={() => {
                transport.goToNextSong();
                setMenuOpen(false);
              }}
              className="rounded-md bg-white/10 px-3 py-1.5 text-white hover:bg-white/15 disabled:opacity-40"
            >
              Go to song
            </button>
            <label
              className="flex items-center justify-between gap-2 text-white/85"
              title="Advance into the next song after the last slide"
            >
              Auto-advance to next song
              <Switch
                checked={transport.autoAdvance}
                disabled={nextEntry === null}
                onCheckedChange={(on) => transport.setAutoAdvance(on)}
              />
            </label>
          </div>
        )}
      </header>
      <div
        data-slot="next-frame"
        className={cn(
          'quarn-entry-still relative aspect-video w-full overflow-hidden rounded-lg border-2 bg-black',
          next ? 'border-amber-400/70' : 'border-white/10',
        )}
      >
        {next === null ? (
          <p className="flex h-full items-center justify-center text-white/50">End of setlist</p>
        ) : (
          <NextSlidePreview
            slide={next}
            cue={entry}
            slideIndex={nextIndex}
            look={look}
            tempo={tempo}
          />
        )}
      </div>
      <p data-slot="next-place" className="truncate text-xs text-white/60">
        {derived.nextPlace}
      </p>
    </section>
  );
}
