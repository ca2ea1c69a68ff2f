// The passage about to be added: its title, its first slide on a 16:9 stage and its size.
// The stage shows the fitted lines as plain text until the lyric stage renderer exists.

import { splitLyricSlides } from '../../lyrics/slide-split';
import type { ScripturePassage } from '../scripture-lyrics';

export function slideCountLine(count: number): string {
  return `${count} ${count === 1 ? 'slide' : 'slides'} · Offline text from your bundled translation`;
}

export function PickerPreview({ passage }: { passage: ScripturePassage }) {
  const first = splitLyricSlides(passage.lyrics)[0]?.lines ?? [];
  return (
    <section aria-label="Preview" className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold">{passage.title}</h3>
      <div
        data-slot="scripture-preview-stage"
        className="flex aspect-video flex-col items-center justify-center rounded-md bg-black p-3 text-center text-xs text-white"
      >
        {first.map((line, at) => (
          <p key={at}>{line}</p>
        ))}
      </div>
      <p className="text-xs text-muted-foreground">{slideCountLine(passage.slideCount)}</p>
    </section>
  );
}
