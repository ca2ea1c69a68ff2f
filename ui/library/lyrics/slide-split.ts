// Cutting lyrics into the slides the run deck steps through.

import type { CueSlide } from '../cues/cue-slide';
import { chunkLines, readBlockLines } from './lyrics-text';
import { sectionHeaderLabel } from './section-header';

/** The most lines one lyric slide holds. */
export const LYRIC_SLIDE_MAX_LINES = 6;

export interface LyricBlock {
  /** The header line as written ("Chorus:"), or null when the block has none. */
  header: string | null;
  /** The label that header names. */
  label: string | null;
  content: string[];
}

/** Each block split into its header (when its first line is one) and its content lines. */
export function readLyricBlocks(text: string): LyricBlock[] {
  return readBlockLines(text).map((lines) => {
    const first = lines[0] ?? '';
    const label = sectionHeaderLabel(first);
    return label === null
      ? { header: null, label: null, content: lines }
      : { header: first, label, content: lines.slice(1) };
  });
}

function lyricSlides(lyrics: string): CueSlide[] {
  const slides: CueSlide[] = [];
  let label: string | null = null;
  for (const block of readLyricBlocks(lyrics)) {
    if (block.label !== null) label = block.label;
    for (const lines of chunkLines(block.content, LYRIC_SLIDE_MAX_LINES)) {
      slides.push({ id: String(slides.length), label, lines });
    }
  }
  return slides;
}

/** Never empty: a text without any lyric line gives one blank slide. */
export function splitLyricSlides(lyrics: string): CueSlide[] {
  const slides = lyricSlides(lyrics);
  return slides.length > 0 ? slides : [{ id: '0', label: null, lines: [' '] }];
}

/** Slides that hold lyrics; the blank stand-in slide of an empty text does not count. */
export function countLyricSlides(lyrics: string): number {
  return lyricSlides(lyrics).length;
}
