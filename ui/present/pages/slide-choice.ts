// Which cue and slide the pages draw, their looks and tempos, and what the confidence
// monitor shows as coming next.

import { cueSlides, type Cue } from '../../library/cues';
import type { CueSlide } from '../../library/cues/cue-slide';
import { DEFAULT_TEMPO, effectiveTempo, readTempo } from '../../library/songs/tempo';
import { DEFAULT_THEME_LOOK, type ThemeLook } from '../../library/themes/theme-look';
import {
  applyLookOverride,
  lookOverrideTempo,
  type LookOverride,
} from '../../library/look-override/look-override';

export function cueLook(cue: Cue | null | undefined, override: LookOverride): ThemeLook {
  return applyLookOverride(cue?.theme ?? DEFAULT_THEME_LOOK, override);
}

/** The output's karaoke tempo: the live override's, else the cue's tempo, else its BPM. */
export function outputTempo(cue: Cue | null | undefined, override: LookOverride): number {
  return effectiveTempo(lookOverrideTempo(override), cue?.tempo, cue?.bpm);
}

/** The stage monitor keeps to the song's own tempo. */
export function confidenceTempo(cue: Cue | null | undefined): number {
  return readTempo(cue?.tempo) ?? DEFAULT_TEMPO;
}

/**
 * The slide at the index, held at the cue's last slide; a cue without slides has one
 * empty slot, so the answer is then null.
 */
export function slideAt(slides: readonly CueSlide[], slideIndex: number): CueSlide | null {
  if (slides.length === 0) return null;
  return slides[Math.min(Math.max(0, slideIndex), slides.length - 1)] ?? null;
}

/** Changes exactly when the drawn slide changes, restarting its entry transition. */
export function slideKeyOf(cue: Cue | null | undefined, songIndex: number, slideIndex: number) {
  return `${cue?.id ?? songIndex}-${slideIndex}`;
}

export type NextSlide =
  | { kind: 'same-cue'; cue: Cue; slideIndex: number }
  | { kind: 'next-cue'; cue: Cue; songIndex: number }
  | { kind: 'end' };

export function nextSlideOf(
  cues: readonly Cue[],
  songIndex: number,
  slideIndex: number,
): NextSlide {
  const current = cues[songIndex];
  if (current !== undefined && slideIndex + 1 < cueSlides(current).length)
    return { kind: 'same-cue', cue: current, slideIndex: slideIndex + 1 };
  const following = cues[songIndex + 1];
  if (following !== undefined)
    return { kind: 'next-cue', cue: following, songIndex: songIndex + 1 };
  return { kind: 'end' };
}
