// Bible mode's two 16:9 stages, "Preview" and "Live", each with the badge that says
// which part of a long verse its slide shows.

import { cn } from '../../../core/kit/cn';
import { BibleLiveStage } from '../../../present/renderers/bible-live-stage';
import { splitLyricSlides } from '../../lyrics/slide-split';
import type { ThemeLook } from '../../themes/theme-look';
import type { BibleLive } from '../bible-live';
import { scriptureDisplayLines } from '../scripture-fitting';

/** The current slide's continuation: which part of a long verse it shows. */
export function continuationOf(passage: BibleLive | null) {
  if (passage === null) return null;
  const slides = splitLyricSlides(passage.lyrics);
  const slide = slides[Math.min(Math.max(0, passage.slideIndex), slides.length - 1)];
  return scriptureDisplayLines(slide?.lines ?? [], passage.showVerseNumbers === true);
}

function ContinuationBadge({ passage }: { passage: BibleLive | null }) {
  const display = continuationOf(passage);
  if (display === null || display.part === null) return <div className="h-5" />;
  return (
    <div className="flex h-5 gap-2 text-xs text-amber-300" data-slot="continuation">
      {display.hasMoreOnVerse ? <span>More of this verse → Next</span> : null}
      <span>
        Part {display.part.index}/{display.part.total}
      </span>
    </div>
  );
}

export function ModeStage({
  label,
  passage,
  look,
  empty,
  fitHeight,
}: {
  label: string;
  passage: BibleLive | null;
  look: ThemeLook;
  empty: string;
  /** Shrink the 16:9 box to the height left, so both stages and their buttons show. */
  fitHeight: boolean;
}) {
  const box = (
    <div
      className={cn(
        'relative aspect-video overflow-hidden rounded-md bg-black',
        fitHeight ? 'mx-auto w-[min(100cqw,calc(100cqh*16/9))]' : 'w-full',
      )}
    >
      {passage === null ? (
        <p className="absolute inset-0 flex items-center justify-center text-sm text-white/60">
          {empty}
        </p>
      ) : (
        <BibleLiveStage live={passage} look={look} compactReference />
      )}
    </div>
  );
  return (
    <section
      aria-label={label}
      className={cn('flex flex-col gap-1', fitHeight && 'min-h-0 flex-1')}
    >
      <ContinuationBadge passage={passage} />
      <h3 className="text-xs font-semibold uppercase">{label}</h3>
      {fitHeight ? <div className="min-h-0 flex-1 [container-type:size]">{box}</div> : box}
    </section>
  );
}
