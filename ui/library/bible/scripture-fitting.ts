// Reading fitted scripture back for display, and the reference of the verses one slide
// shows. The building half lives beside this file and is re-exported here, so callers
// import scripture fitting from one place.

import { splitLyricSlides } from '../lyrics/slide-split';
import type { BibleLive } from './bible-live';
import { formatScriptureReference } from './reference-format';
import { parseScriptureReference } from './reference-parse';
import {
  isScriptureHeaderLine,
  isScripturePartMarkerLine,
  leadingVerseNumber,
  readScripturePartMarker,
} from './scripture-lyrics';

export * from './scripture-dual';
export * from './scripture-lines';
export * from './scripture-lyrics';
export * from './scripture-measure';
export * from './scripture-sizes';
export * from './verse-split-modes';

const ELLIPSIS = '…';

export interface ScriptureDisplay {
  lines: string[];
  /** The part of a long verse this slide shows, or null for whole verses. */
  part: { index: number; total: number } | null;
  /** True when the verse goes on on the next slide. */
  hasMoreOnVerse: boolean;
}

/** The lines the audience reads: no header, no part marker, numbers only when asked. */
export function scriptureDisplayLines(
  slideLines: readonly string[],
  showVerseNumbers: boolean,
): ScriptureDisplay {
  const first = slideLines[0];
  const body =
    first !== undefined && isScriptureHeaderLine(first) ? slideLines.slice(1) : slideLines;
  const part = body.map(readScripturePartMarker).find((marker) => marker !== null) ?? null;
  let lines = body.filter((line) => !isScripturePartMarkerLine(line));
  if (!showVerseNumbers) lines = lines.map((line) => line.replace(/^\d{1,3}(?!\d)\s*/, ''));
  if (part !== null && lines.length > 0) {
    if (part.index < part.total) {
      const last = (lines[lines.length - 1] ?? '').trimEnd();
      lines[lines.length - 1] = last.endsWith(ELLIPSIS) ? last : `${last} ${ELLIPSIS}`;
    }
    if (part.index > 1) {
      const head = lines[0] ?? '';
      lines[0] = head.startsWith(ELLIPSIS) ? head : `${ELLIPSIS} ${head}`;
    }
  }
  return { lines, part, hasMoreOnVerse: part !== null && part.index < part.total };
}

/** The reference of the verses on the passage's current slide, in its translation's names. */
export function scriptureSlideReference(live: BibleLive): string {
  if (live.referenceOnly || live.blank === true) return live.reference;
  const parsed = parseScriptureReference(live.reference);
  if (parsed === null) return live.reference;
  const slides = splitLyricSlides(live.lyrics);
  const slide = slides[Math.min(Math.max(0, live.slideIndex), slides.length - 1)];
  // The header is skipped as well: "1 John 3:16 · BSB" starts with a number that is no verse.
  const numbers = (slide?.lines ?? [])
    .filter(
      (line, at) => !isScripturePartMarkerLine(line) && !(at === 0 && isScriptureHeaderLine(line)),
    )
    .map(leadingVerseNumber)
    .filter((verse): verse is number => verse !== null);
  const verseStart = numbers.length > 0 ? Math.min(...numbers) : live.verse;
  const verseEnd = numbers.length > 0 ? Math.max(...numbers) : live.verseEnd;
  return formatScriptureReference(
    { book: parsed.book, chapter: parsed.chapter, verseStart, verseEnd },
    live.translation,
  );
}
