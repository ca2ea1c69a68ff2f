// The snapshot phones read of the live screen. It names what is on screen in
// a few lines of text, so a phone can show the operator where the run is
// without drawing the stage itself.
import { scriptureDisplayLines } from '../../library/bible';
import type { BibleLive } from '../../library/bible/bible-live';
import { splitLyricSlides } from '../../library/lyrics';
import { cueSlides, type Cue } from '../../library/cues';
import type { PresentSnapshot } from '../present/present-snapshot';

function clamp(index: number, count: number): number {
  const whole = Number.isFinite(index) ? Math.trunc(index) : 0;
  return Math.min(Math.max(whole, 0), count - 1);
}

function withTitle(snapshot: PresentSnapshot, title: string | null | undefined): PresentSnapshot {
  return title ? { ...snapshot, title } : snapshot;
}

function scriptureSnapshot(base: PresentSnapshot, live: BibleLive): PresentSnapshot {
  if (live.blank === true) return base;
  if (live.referenceOnly) return { ...base, title: live.reference, lines: [live.reference] };
  // The slide the audience sees is the passage's own; the deck position stays
  // on the song underneath.
  const slides = splitLyricSlides(live.lyrics);
  const slide = slides[clamp(live.slideIndex, slides.length)];
  const { lines } = scriptureDisplayLines(slide?.lines ?? [], live.showVerseNumbers === true);
  return { ...base, title: live.reference, lines };
}

function cueSnapshot(base: PresentSnapshot, cue: Cue, slideIndex: number): PresentSnapshot {
  const slides = cueSlides(cue);
  if (slides.length === 0) return withTitle(base, cue.title);
  const slide = slides[clamp(slideIndex, slides.length)];
  const lines = (slide?.lines ?? []).filter((line) => line.trim() !== '');
  if (lines.length > 0) return { ...withTitle(base, cue.title), lines };
  return withTitle(base, cue.title || slide?.label);
}

export function buildPresentSnapshot(
  cues: readonly Cue[],
  songIndex: number,
  slideIndex: number,
  blackout: boolean,
  bibleLive: BibleLive | null,
  updatedAt: string,
): PresentSnapshot {
  const base: PresentSnapshot = { updatedAt, blackout };
  if (blackout) return base;
  if (bibleLive !== null) return scriptureSnapshot(base, bibleLive);
  const cue = cues[songIndex];
  return cue === undefined ? base : cueSnapshot(base, cue, slideIndex);
}
