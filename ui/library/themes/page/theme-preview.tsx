// The editor's preview: one demo slide in the edited look on the largest 16:9
// stage that fits the panel, with buttons to move between the demo slides.
import { ChevronLeftIcon, ChevronRightIcon, RotateCcwIcon } from 'lucide-react';
import { Button, SAMPLE_LYRIC_SLIDES, SAMPLE_LYRIC_TEXT } from '../../../core/kit';
import { LyricStage } from '../../../present/stage/lyric-stage';
import { withStaticEffect } from '../look-reader';
import type { ThemeLook } from '../theme-look';

export const PREVIEW_TEMPO = 90;

export function ThemePreview({
  look,
  slide,
  previewKey,
  onSlide,
  onReplay,
}: {
  look: ThemeLook;
  /** Index into the demo slides. */
  slide: number;
  /** A new key restarts the entry transition and the karaoke. */
  previewKey: number;
  onSlide: (slide: number) => void;
  onReplay: () => void;
}) {
  const count = SAMPLE_LYRIC_SLIDES.length;
  const demo = SAMPLE_LYRIC_SLIDES[slide] ?? SAMPLE_LYRIC_SLIDES[0]!;
  return (
    <div className="flex min-h-0 min-w-0 flex-1 flex-col gap-4 p-4 lg:p-6">
      <p className="hidden text-xs text-muted-foreground 2xl:block">
        Projector, public screen, and phone clicker
      </p>
      <div className="flex items-center justify-center gap-2">
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label="Previous demo slide"
          disabled={slide === 0}
          onClick={() => onSlide(slide - 1)}
        >
          <ChevronLeftIcon aria-hidden />
        </Button>
        <span data-slot="demo-slide" className="text-sm text-muted-foreground tabular-nums">
          {`${demo.label} · ${slide + 1}/${count}`}
        </span>
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label="Next demo slide"
          disabled={slide === count - 1}
          onClick={() => onSlide(slide + 1)}
        >
          <ChevronRightIcon aria-hidden />
        </Button>
        <Button variant="outline" size="sm" onClick={onReplay}>
          <RotateCcwIcon aria-hidden />
          Replay
        </Button>
      </div>
      {/* A size container: the stage takes the largest 16:9 box inside it. */}
      <div className="flex min-h-48 flex-1 items-center justify-center [container-type:size]">
        <div className="w-[min(100cqw,calc(100cqh*16/9))]">
          <LyricStage
            look={withStaticEffect(look)}
            lines={demo.lines}
            label={demo.label}
            slideKey={`${previewKey}:${slide}`}
            tempo={PREVIEW_TEMPO}
            fluidType
            className="rounded-lg"
          />
        </div>
      </div>
      <div className="hidden flex-col gap-1 text-xs lg:flex">
        <p>
          <span className="font-medium">Media · </span>
          <span className="text-muted-foreground">Lyrics themes do not wrap media slides.</span>
        </p>
        <p>
          <span className="font-medium">Karaoke · </span>
          <span className="text-muted-foreground">{SAMPLE_LYRIC_TEXT}</span>
        </p>
      </div>
    </div>
  );
}
