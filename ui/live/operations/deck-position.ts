// Position arithmetic across a program's entries: the run deck's arrows, the
// phone clicker's steps and the deck's "at start / at end" all use it.
import { cueSlides, type Cue } from '../../library/cues';

export type StepDirection = 'next' | 'prev';

export interface DeckPosition {
  songIndex: number;
  slideIndex: number;
}

type PositionCue = Parameters<typeof cueSlides>[0];

/** An entry always has somewhere to stand, even one without slides. */
function slideCount(cue: PositionCue): number {
  return Math.max(1, cueSlides(cue).length);
}

/** The neighbouring position, or null at either end of the program (or off it). */
export function nextDeckPosition(
  cues: readonly (Cue | PositionCue)[],
  songIndex: number,
  slideIndex: number,
  direction: StepDirection,
): DeckPosition | null {
  const entry = cues[songIndex];
  if (entry === undefined) return null;
  const count = slideCount(entry);
  if (direction === 'next') {
    if (slideIndex < count - 1) return { songIndex, slideIndex: slideIndex + 1 };
    if (songIndex < cues.length - 1) return { songIndex: songIndex + 1, slideIndex: 0 };
    return null;
  }
  if (slideIndex > 0) return { songIndex, slideIndex: slideIndex - 1 };
  const previous = cues[songIndex - 1];
  if (previous === undefined) return null;
  return { songIndex: songIndex - 1, slideIndex: slideCount(previous) - 1 };
}
