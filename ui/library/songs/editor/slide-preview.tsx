// The live slide preview of the song forms: one slide at a time with Previous
// and Next, or every slide as a small stage to pick from.
import { ChevronLeftIcon, ChevronRightIcon } from 'lucide-react';
import { Button } from '../../../core/kit/button';
import { cn } from '../../../core/kit/cn';
import { LyricStage } from '../../../present/stage/lyric-stage';
import type { CueSlide } from '../../cues';
import type { ThemeLook } from '../../themes/theme-look';

export type PreviewMode = 'single' | 'all';

/** Shown while the lyrics are empty, so the look can still be judged. */
export const SAMPLE_PREVIEW_SLIDE = {
  lines: ['Amazing grace,', 'how sweet the sound'],
  label: 'Verse',
};

export function slideCountText(count: number): string {
  return `${count} ${count === 1 ? 'slide' : 'slides'}`;
}

export function clampSlideIndex(index: number, count: number): number {
  return Math.max(0, Math.min(index, count - 1));
}

interface PreviewStageProps {
  slides: readonly CueSlide[];
  index: number;
  look: ThemeLook;
  tempo: number;
  className?: string;
}

/** The current slide, or the sample lines when there is none. */
export function PreviewStage({ slides, index, look, tempo, className }: PreviewStageProps) {
  const slide = slides[clampSlideIndex(index, slides.length)];
  return (
    <div className={cn('overflow-hidden rounded-lg', className)} data-slot="song-preview">
      <LyricStage
        look={look}
        lines={slide?.lines ?? SAMPLE_PREVIEW_SLIDE.lines}
        label={slide ? slide.label : SAMPLE_PREVIEW_SLIDE.label}
        tempo={tempo}
        fluidType
      />
    </div>
  );
}

export function PreviewModeToggle({
  mode,
  onModeChange,
  allLabel = 'All slides',
}: {
  mode: PreviewMode;
  onModeChange: (mode: PreviewMode) => void;
  allLabel?: string;
}) {
  const option = (value: PreviewMode, label: string) => (
    <Button
      type="button"
      size="xs"
      variant={mode === value ? 'secondary' : 'ghost'}
      aria-pressed={mode === value}
      onClick={() => onModeChange(value)}
    >
      {label}
    </Button>
  );
  return (
    <div role="group" aria-label="Preview layout" className="flex gap-1">
      {option('single', 'Single')}
      {option('all', allLabel)}
    </div>
  );
}

interface SlidePreviewProps extends PreviewStageProps {
  mode: PreviewMode;
  onIndexChange: (index: number) => void;
  onModeChange: (mode: PreviewMode) => void;
}

export function SlidePreview({
  slides,
  index,
  look,
  tempo,
  mode,
  onIndexChange,
  onModeChange,
}: SlidePreviewProps) {
  const count = slides.length;
  const current = clampSlideIndex(index, count);
  if (mode === 'all') {
    if (count === 0)
      return <p className="text-sm text-muted-foreground">Slides appear here as you type.</p>;
    return (
      <ul aria-label="All slides" className="grid grid-cols-2 gap-2">
        {slides.map((slide, slideIndex) => (
          <li key={slide.id}>
            <button
              type="button"
              aria-label={`Slide ${slideIndex + 1}`}
              aria-current={slideIndex === current || undefined}
              className="block w-full overflow-hidden rounded-md border text-left"
              onClick={() => {
                onIndexChange(slideIndex);
                onModeChange('single');
              }}
            >
              {/* Sized to the thumbnail and fitted, like the deck's cards, so a full
                  slide is never cut at the edges of a small box. */}
              <LyricStage look={look} lines={slide.lines} label={slide.label} preview fluidType />
            </button>
          </li>
        ))}
      </ul>
    );
  }
  return (
    <div className="flex flex-col gap-2">
      <PreviewStage slides={slides} index={current} look={look} tempo={tempo} />
      <div className="flex items-center justify-between gap-2">
        <Button
          type="button"
          variant="outline"
          size="sm"
          disabled={current <= 0 || count <= 1}
          onClick={() => onIndexChange(current - 1)}
        >
          <ChevronLeftIcon aria-hidden />
          Previous
        </Button>
        <span className="text-sm text-muted-foreground" data-slot="slide-counter">
          Slide {current + 1} of {Math.max(count, 1)}
        </span>
        <Button
          type="button"
          variant="outline"
          size="sm"
          disabled={current >= count - 1 || count <= 1}
          onClick={() => onIndexChange(current + 1)}
        >
          Next
          <ChevronRightIcon aria-hidden />
        </Button>
      </div>
    </div>
  );
}
