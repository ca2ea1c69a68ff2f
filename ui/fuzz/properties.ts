// What must hold for any text a person can type or paste into the Bible
// reference field or the lyrics box. Each check throws with the reason when
// its input breaks a rule; the fuzz run and the corpus test share them.

import {
  parseLooseScriptureReference,
  parseScriptureReference,
} from '../library/bible/reference-parse';
import type { ScriptureReference } from '../library/bible/scripture-reference';
import { toLf } from '../library/lyrics/lyrics-text';
import {
  countLyricSlides,
  LYRIC_SLIDE_MAX_LINES,
  splitLyricSlides,
} from '../library/lyrics/slide-split';

function fail(text: string, reason: string): never {
  throw new Error(`${reason} for ${JSON.stringify(text)}`);
}

function checkReferenceShape(text: string, reference: ScriptureReference): void {
  const { book, chapter, verseStart, verseEnd } = reference;
  if (!Number.isSafeInteger(chapter) || chapter < 1 || chapter > book.chapters)
    fail(text, `chapter ${chapter} outside 1..${book.chapters} of ${book.name}`);
  if (!Number.isSafeInteger(verseStart) || verseStart < 1) fail(text, `verse start ${verseStart}`);
  // A reversed range ("3:16-0" included) is kept and selects no verse.
  if (!Number.isSafeInteger(verseEnd) || verseEnd < 0) fail(text, `verse end ${verseEnd}`);
}

export function checkBibleReference(text: string): void {
  const strict = parseScriptureReference(text);
  const loose = parseLooseScriptureReference(text);
  if (strict !== null) {
    checkReferenceShape(text, strict);
    // The lenient form tries the strict one first, so it can only agree.
    if (JSON.stringify(loose) !== JSON.stringify(strict))
      fail(text, 'lenient reading differs from strict');
  }
  if (loose !== null) checkReferenceShape(text, loose);
}

export function checkLyricsSplit(text: string): void {
  const slides = splitLyricSlides(text);
  if (slides.length === 0) fail(text, 'no slide');
  const counted = countLyricSlides(text);
  const standIn =
    slides.length === 1 && slides[0]!.lines.length === 1 && slides[0]!.lines[0] === ' ';
  if (counted !== slides.length && !(standIn && counted === 0))
    fail(text, `${counted} slides counted, ${slides.length} split`);

  const typed = toLf(text)
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
  const blocks = toLf(text)
    .split(/\n{2,}/)
    .filter((block) => block.trim() !== '').length;
  let next = 0;
  let shown = 0;
  slides.forEach((slide, index) => {
    if (slide.id !== String(index)) fail(text, `slide ${index} has id ${slide.id}`);
    if (slide.lines.length < 1 || slide.lines.length > LYRIC_SLIDE_MAX_LINES)
      fail(text, `slide ${index} has ${slide.lines.length} lines`);
    if (counted === 0) return;
    for (const line of slide.lines) {
      // Every shown line is a typed line, in the order typed.
      while (next < typed.length && typed[next] !== line) next++;
      if (next === typed.length) fail(text, `line ${JSON.stringify(line)} was not typed`);
      next++;
      shown++;
    }
  });
  // Only a block's header line may be left out of the slides.
  if (counted > 0 && typed.length - shown > blocks)
    fail(text, `${typed.length - shown} lines lost`);
}

export const FUZZ_CHECKS = {
  bible_reference_fuzz: checkBibleReference,
  lyrics_split_fuzz: checkLyricsSplit,
} as const;

export type FuzzTarget = keyof typeof FUZZ_CHECKS;
