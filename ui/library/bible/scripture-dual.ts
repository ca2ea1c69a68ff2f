// A second translation stacked under the first on the output: laid out slide for slide
// like the first translation's lyrics, so both always show the same verses together.

import { splitLyricSlides } from '../lyrics/slide-split';
import { parseScriptureReference } from './reference-parse';
import { evenScriptureParts, fitScriptureLines } from './scripture-lines';
import {
  isScriptureError,
  isScriptureHeaderLine,
  isScripturePartMarkerLine,
  leadingVerseNumber,
  loadReferenceVerses,
  numberedVerseLines,
  readScripturePartMarker,
  scriptureFitting,
  scripturePartMarker,
  TRANSLATION_UNAVAILABLE,
  type ScriptureBuildOptions,
  type ScriptureError,
} from './scripture-lyrics';
import { scriptureLineWidth } from './scripture-measure';
import { findBibleTranslation } from './translations';

export interface DualTranslation {
  dualTranslation: string;
  dualLyrics: string;
}

type SlideEntry =
  | { kind: 'part'; verse: number; index: number; total: number }
  | { kind: 'group'; verses: { verse: number; lineCount: number }[] };

// What each slide of the first translation shows: one part of a verse, or whole verses
// with the number of lines each takes.
function readSlideEntries(lyrics: string): SlideEntry[] {
  const entries: SlideEntry[] = [];
  for (const slide of splitLyricSlides(lyrics)) {
    const withoutHeader = slide.lines.filter((line, at) => at > 0 || !isScriptureHeaderLine(line));
    const marker = withoutHeader.map(readScripturePartMarker).find((part) => part !== null);
    const verseLines = withoutHeader.filter((line) => !isScripturePartMarkerLine(line));
    if (marker !== undefined) {
      const verse = leadingVerseNumber(verseLines[0] ?? '');
      if (verse !== null) entries.push({ kind: 'part', verse, ...marker });
      continue;
    }
    const verses: { verse: number; lineCount: number }[] = [];
    for (const line of verseLines) {
      const verse = leadingVerseNumber(line);
      const current = verses[verses.length - 1];
      if (verse !== null) verses.push({ verse, lineCount: 1 });
      else if (current !== undefined) current.lineCount++;
    }
    if (verses.length > 0) entries.push({ kind: 'group', verses });
  }
  return entries;
}

function textLength(part: readonly string[]): number {
  return part.join(' ').length;
}

/** Merges or halves parts until there are exactly `total` (or no part can be halved). */
export function matchPartCount(parts: readonly string[][], total: number): string[][] {
  const result = parts.map((part) => [...part]);
  while (result.length > total && result.length >= 2) {
    let best = 0;
    for (let at = 1; at + 1 < result.length; at++) {
      const joined = textLength(result[at] ?? []) + textLength(result[at + 1] ?? []);
      const bestJoined = textLength(result[best] ?? []) + textLength(result[best + 1] ?? []);
      if (joined < bestJoined) best = at;
    }
    result.splice(best, 2, [...(result[best] ?? []), ...(result[best + 1] ?? [])]);
  }
  while (result.length < total) {
    let most = -1;
    for (let at = 0; at < result.length; at++) {
      const lines = result[at]?.length ?? 0;
      if (lines > 1 && (most < 0 || lines > (result[most]?.length ?? 0))) most = at;
    }
    if (most < 0) break;
    const part = result[most] ?? [];
    const half = Math.ceil(part.length / 2);
    result.splice(most, 1, part.slice(0, half), part.slice(half));
  }
  return result;
}

export async function buildDualTranslation(
  secondTranslation: string,
  firstLyrics: string,
  referenceText: string,
  firstTranslation: string,
  options: Pick<ScriptureBuildOptions, 'scriptureSize' | 'verseSplitMode' | 'measureSpec'> = {},
): Promise<DualTranslation | ScriptureError> {
  const second = secondTranslation.trim().toLowerCase();
  if (second === '' || second === firstTranslation.trim().toLowerCase()) {
    return { error: 'Choose a different translation' };
  }
  if (findBibleTranslation(second) === null) return { error: TRANSLATION_UNAVAILABLE };
  const reference = parseScriptureReference(referenceText);
  if (reference === null) return { error: 'Unable to build dual translation' };
  const verses = await loadReferenceVerses(second, reference);
  if (isScriptureError(verses)) return verses;

  const fitting = scriptureFitting(options);
  const width = scriptureLineWidth(fitting.sizing);
  const textOf = new Map(verses.map((verse) => [verse.verse, verse.text]));
  const linesOf = (verse: number) =>
    fitScriptureLines(textOf.get(verse) ?? '', fitting.measure, width, `${verse} `);

  const slides: string[][] = [];
  for (const entry of readSlideEntries(firstLyrics)) {
    if (entry.kind === 'part') {
      const parts = matchPartCount(
        evenScriptureParts(linesOf(entry.verse), fitting.linesPerPart),
        entry.total,
      );
      // A part the second text has no lines for still gets its slide (the number alone):
      // leaving it out would pair every later slide with the wrong verses.
      const part = parts[entry.index - 1] ?? [];
      const marker = entry.total > 1 ? [scripturePartMarker(entry.index, entry.total)] : [];
      slides.push([...marker, ...numberedVerseLines(entry.verse, part)]);
      continue;
    }
    const lines: string[] = [];
    for (const { verse, lineCount } of entry.verses) {
      lines.push(...numberedVerseLines(verse, linesOf(verse).slice(0, Math.max(1, lineCount))));
    }
    slides.push(lines);
  }
  return {
    dualTranslation: second,
    dualLyrics: slides.map((lines) => lines.join('\n')).join('\n\n'),
  };
}
