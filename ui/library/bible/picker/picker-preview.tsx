// The passage about to be added: its title, its first slide on a 16:9 lyric stage in the
// default look, and its size.

import { LyricStage } from '../../../present/stage/lyric-stage';
import { splitLyricSlides } from '../../lyrics/slide-split';
import { DEFAULT_THEME_LOOK } from '../../themes/theme-look';
import { scriptureDisplayLines } from '../scripture-fitting';
import type { ScripturePassage } from '../scripture-lyrics';

export function slideCountLine(count: number): string {
  return `${count} ${count === 1 ? 'slide' : 'slides'} · Offline text from your bundled translation`;
}

export function PickerPreview({ passage }: { passage: ScripturePassage }) {
  const first = splitLyricSlides(passage.lyrics)[0];
  // What the audience reads: no header line or part marker, the verse numbers kept.
  const { lines } = scriptureDisplayLines(first?.lines ?? [], true);
  return (
    <section aria-label="Preview" className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold">{passage.title}</h3>
      <div data-slot="scripture-preview-stage" className="overflow-hidden rounded-md">
        <LyricStage
          look={DEFAULT_THEME_LOOK}
          lines={lines}
          label={first?.label ?? null}
          fluidType
        />
      </div>
      <p className="text-xs text-muted-foreground">{slideCountLine(passage.slideCount)}</p>
    </section>
  );
}
