// Verses into scripture lyrics: the slide text the run deck steps through, one header line
// per slide naming its verses, short verses grouped, long verses cut into marked parts.

import { countLyricSlides } from '../lyrics/slide-split';
import { loadBibleBook } from './book-loading';
import type { BibleBook } from './books';
import { formatScriptureReference } from './reference-format';
import { parseScriptureReference } from './reference-parse';
import { WHOLE_CHAPTER, type ScriptureReference } from './scripture-reference';
import { fitScriptureVerse } from './scripture-lines';
import {
  defaultScriptureMeasureSpec,
  scriptureMeasurer,
  type MeasureText,
  type ScriptureMeasureSpec,
} from './scripture-measure';
import { DEFAULT_SCRIPTURE_SIZE, type ScriptureSize } from './scripture-sizes';
import { findBibleTranslation } from './translations';
import { selectBibleVerses, type BibleVerse } from './verse-selection';
import {
  DEFAULT_VERSE_SPLIT_MODE,
  verseSplitModeInfo,
  versesPerSlideFor,
  type VerseSplitMode,
} from './verse-split-modes';

export const SCRIPTURE_MAX_CHARS_PER_SLIDE = 420;

export const REFERENCE_UNREADABLE = 'Could not read that reference. Try John 3:16 or Ps 23.';
export const TRANSLATION_UNAVAILABLE = 'Translation not available';
export const NO_VERSES_FOUND = 'No verses found for that reference';
export const BIBLE_TEXT_UNAVAILABLE = 'Unable to load Bible text';

/** The line that marks a slide as part `index` of `total` of one long verse. */
export function scripturePartMarker(index: number, total: number): string {
  return `::part:${index}/${total}::`;
}

const PART_MARKER = /^::part:(\d+)\/(\d+)::$/;

/** The part a marker line names when it is a valid marker, else null. */
export function readScripturePartMarker(line: string): { index: number; total: number } | null {
  const match = PART_MARKER.exec(line.trim());
  if (match === null) return null;
  const index = Number(match[1]);
  const total = Number(match[2]);
  return total >= 2 && index >= 1 && index <= total ? { index, total } : null;
}

export function isScripturePartMarkerLine(line: string): boolean {
  return PART_MARKER.test(line.trim());
}

// "John 3:16-17 · BSB": a chapter and verse (or range), then a middle dot.
const HEADER_LINE = /^.*\s\d{1,3}:\d{1,3}(?:-\d{1,3})?\s*·\s*.*$/;

export function isScriptureHeaderLine(line: string): boolean {
  return HEADER_LINE.test(line);
}

/** The verse number a line starts with, or null. */
export function leadingVerseNumber(line: string): number | null {
  const match = /^(\d{1,3})(?!\d)/.exec(line);
  return match === null ? null : Number(match[1]);
}

export function translationShortLabel(translation: string): string {
  return findBibleTranslation(translation)?.shortLabel ?? translation.toUpperCase();
}

export interface ScripturePassageContext {
  book: BibleBook;
  chapter: number;
  verseStart: number;
  verseEnd: number;
  translationAbbr: string;
}

export interface ScriptureBuildOptions {
  versesPerSlide?: number;
  maxCharsPerSlide?: number;
  scriptureSize?: ScriptureSize;
  verseSplitMode?: VerseSplitMode;
  measureSpec?: ScriptureMeasureSpec;
}

export interface ScriptureLyrics {
  lyrics: string;
  slideCount: number;
  title: string;
}

/** The fitting settings every builder derives from its options in the same way. */
export interface ScriptureFitting {
  linesPerPart: number;
  versesPerSlide: number;
  maxChars: number;
  sizing: ScriptureMeasureSpec;
  measure: MeasureText;
}

export function scriptureFitting(options: ScriptureBuildOptions): ScriptureFitting {
  const mode = options.verseSplitMode ?? DEFAULT_VERSE_SPLIT_MODE;
  const sizing =
    options.measureSpec ??
    defaultScriptureMeasureSpec(options.scriptureSize ?? DEFAULT_SCRIPTURE_SIZE);
  return {
    linesPerPart: verseSplitModeInfo(mode).linesPerPart,
    versesPerSlide: versesPerSlideFor(mode, options.versesPerSlide),
    maxChars: options.maxCharsPerSlide ?? SCRIPTURE_MAX_CHARS_PER_SLIDE,
    sizing,
    measure: scriptureMeasurer(sizing),
  };
}

/** The verse's lines with its number in front of the first (the number alone when empty). */
export function numberedVerseLines(verse: number, lines: readonly string[]): string[] {
  const [first, ...rest] = lines;
  return first === undefined ? [String(verse)] : [`${verse} ${first}`, ...rest];
}

function slideHeader(context: ScripturePassageContext, first: number, last: number): string {
  const verses = first === last ? `${first}` : `${first}-${last}`;
  return `${context.book.name} ${context.chapter}:${verses} · ${translationShortLabel(context.translationAbbr)}`;
}

interface Group {
  verses: number[];
  lines: string[];
}

export function buildScriptureLyrics(
  verses: readonly BibleVerse[],
  context: ScripturePassageContext,
  options: ScriptureBuildOptions = {},
): ScriptureLyrics {
  const fitting = scriptureFitting(options);
  const slides: string[][] = [];
  let group: Group = { verses: [], lines: [] };

  const closeGroup = () => {
    const first = group.verses[0];
    const last = group.verses[group.verses.length - 1];
    if (first !== undefined && last !== undefined) {
      slides.push([slideHeader(context, first, last), ...group.lines]);
    }
    group = { verses: [], lines: [] };
  };

  for (const { verse, text } of verses) {
    const parts = fitScriptureVerse(text, fitting.linesPerPart, {
      firstLinePrefix: `${verse} `,
      measureSpec: fitting.sizing,
      measure: fitting.measure,
    });
    if (parts.length === 1) {
      const lines = numberedVerseLines(verse, parts[0]?.lines ?? []);
      const groupChars = group.lines.join('\n').length;
      const verseChars = lines.join('\n').length;
      if (
        group.verses.length >= fitting.versesPerSlide ||
        (group.verses.length > 0 && groupChars + verseChars > fitting.maxChars)
      ) {
        closeGroup();
      }
      group.verses.push(verse);
      group.lines.push(...lines);
      continue;
    }
    closeGroup();
    for (const part of parts) {
      slides.push([
        slideHeader(context, verse, verse),
        scripturePartMarker(part.partIndex ?? 1, part.partTotal ?? parts.length),
        ...numberedVerseLines(verse, part.lines),
      ]);
    }
  }
  closeGroup();

  const lyrics = slides.map((lines) => lines.join('\n')).join('\n\n');
  const lastVerse = verses[verses.length - 1]?.verse ?? context.verseStart;
  const verseEnd = context.verseEnd === WHOLE_CHAPTER ? lastVerse : context.verseEnd;
  const reference = formatScriptureReference({
    book: context.book,
    chapter: context.chapter,
    verseStart: context.verseStart,
    verseEnd,
  });
  return {
    lyrics,
    slideCount: Math.max(1, countLyricSlides(lyrics)),
    title: `${reference} (${translationShortLabel(context.translationAbbr)})`,
  };
}

/** A fitted passage, ready for a setlist entry or the live passage. */
export interface ScripturePassage {
  translation: string;
  /** English form; a whole chapter is written up to its last verse. */
  reference: string;
  title: string;
  lyrics: string;
  slideCount: number;
}

export interface ScriptureError {
  error: string;
}

export function isScriptureError(value: unknown): value is ScriptureError {
  return typeof value === 'object' && value !== null && 'error' in value;
}

/** The verses a reference names in a translation's book file, or an error sentence. */
export async function loadReferenceVerses(
  translation: string,
  reference: ScriptureReference,
): Promise<BibleVerse[] | ScriptureError> {
  let verses: BibleVerse[];
  try {
    const file = await loadBibleBook(translation, reference.book.slug);
    verses = selectBibleVerses(file, reference.chapter, reference.verseStart, reference.verseEnd);
  } catch {
    return { error: BIBLE_TEXT_UNAVAILABLE };
  }
  return verses.length === 0 ? { error: NO_VERSES_FOUND } : verses;
}

export async function loadScripturePassage(
  translation: string,
  referenceText: string,
  options: ScriptureBuildOptions = {},
): Promise<ScripturePassage | ScriptureError> {
  const parsed = parseScriptureReference(referenceText);
  if (parsed === null) return { error: REFERENCE_UNREADABLE };
  if (findBibleTranslation(translation) === null) return { error: TRANSLATION_UNAVAILABLE };
  const verses = await loadReferenceVerses(translation, parsed);
  if (isScriptureError(verses)) return verses;
  const lastVerse = verses[verses.length - 1]?.verse ?? parsed.verseStart;
  const reference: ScriptureReference = {
    ...parsed,
    verseEnd: parsed.verseEnd === WHOLE_CHAPTER ? lastVerse : parsed.verseEnd,
  };
  const built = buildScriptureLyrics(
    verses,
    { ...reference, translationAbbr: translation },
    options,
  );
  return {
    translation,
    reference: formatScriptureReference(reference),
    title: built.title,
    lyrics: built.lyrics,
    slideCount: built.slideCount,
  };
}
