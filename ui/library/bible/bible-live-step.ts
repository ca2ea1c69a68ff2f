// Moving a live passage by one slide, or onto the neighbouring verse when its slides are
// used up. A step never leaves the book: at either end it answers null and the caller
// keeps the passage it has.

import { withoutBlank, type BibleCompare, type BibleLive } from './bible-live';
import { loadBibleBook } from './book-loading';
import type { BibleBookFile } from './book-file';
import { findBibleBook, type BibleBook } from './books';
import { formatScriptureReference } from './reference-format';
import { buildDualTranslation } from './scripture-dual';
import { scriptureLiveSize } from './scripture-look';
import {
  isScriptureError,
  loadScripturePassage,
  type ScriptureBuildOptions,
} from './scripture-lyrics';
import { defaultScriptureMeasureSpec, scriptureMeasureSpecOfLook } from './scripture-measure';

export type StepDirection = 'next' | 'prev';

interface Target {
  chapter: number;
  verse: number;
  verseEnd: number;
  slideIndex: number;
}

function versesOf(file: BibleBookFile, chapter: number): number[] {
  return file.filter(([c]) => c === chapter).map(([, verse]) => verse);
}

// Verse numbers may have gaps, so neighbours are looked up in the file, not counted.
function nextVerse(file: BibleBookFile, book: BibleBook, live: BibleLive): Target | null {
  const later = versesOf(file, live.chapter).filter((verse) => verse > live.verseEnd);
  if (later.length > 0) {
    const verse = Math.min(...later);
    return { chapter: live.chapter, verse, verseEnd: verse, slideIndex: 0 };
  }
  if (live.chapter >= book.chapters) return null;
  const following = versesOf(file, live.chapter + 1);
  if (following.length === 0) return null;
  const verse = Math.min(...following);
  return { chapter: live.chapter + 1, verse, verseEnd: verse, slideIndex: 0 };
}

function previousVerse(file: BibleBookFile, live: BibleLive): Target | null {
  const earlier = versesOf(file, live.chapter).filter((verse) => verse < live.verse);
  if (earlier.length > 0) {
    const verse = Math.max(...earlier);
    return { chapter: live.chapter, verse, verseEnd: verse, slideIndex: 0 };
  }
  if (live.chapter <= 1) return null;
  const before = versesOf(file, live.chapter - 1);
  if (before.length === 0) return null;
  const verse = Math.max(...before);
  return { chapter: live.chapter - 1, verse, verseEnd: verse, slideIndex: 0 };
}

function targetOf(
  file: BibleBookFile,
  book: BibleBook,
  live: BibleLive,
  direction: StepDirection,
): Target | null {
  const here = { chapter: live.chapter, verse: live.verse, verseEnd: live.verseEnd };
  if (direction === 'next') {
    if (live.slideIndex < live.slideCount - 1) return { ...here, slideIndex: live.slideIndex + 1 };
    if (live.verse < live.verseEnd) return { ...here, verse: live.verse + 1, slideIndex: 0 };
    return nextVerse(file, book, live);
  }
  if (live.slideIndex > 0) return { ...here, slideIndex: live.slideIndex - 1 };
  return previousVerse(file, live);
}

async function rebuiltCompare(
  entries: readonly BibleCompare[],
  reference: string,
  options: ScriptureBuildOptions,
): Promise<BibleCompare[]> {
  const rebuilt: BibleCompare[] = [];
  for (const entry of entries) {
    const passage = await loadScripturePassage(entry.translation, reference, options);
    if (!isScriptureError(passage)) {
      rebuilt.push({ translation: entry.translation, lyrics: passage.lyrics });
    }
  }
  return rebuilt;
}

export async function stepBibleLive(
  live: BibleLive,
  direction: StepDirection,
): Promise<BibleLive | null> {
  const book = findBibleBook(live.bookSlug);
  if (book === null) return null;
  let file: BibleBookFile;
  try {
    file = await loadBibleBook(live.translation, book.slug);
  } catch {
    return null;
  }
  const target = targetOf(file, book, live, direction);
  if (target === null) return null;
  if (
    target.chapter === live.chapter &&
    target.verse === live.verse &&
    target.verseEnd === live.verseEnd
  ) {
    return { ...withoutBlank(live), slideIndex: target.slideIndex };
  }

  const size = scriptureLiveSize(live);
  const options: ScriptureBuildOptions = {
    scriptureSize: live.scriptureSize,
    verseSplitMode: live.verseSplitMode,
    measureSpec:
      live.look === undefined
        ? defaultScriptureMeasureSpec(size)
        : scriptureMeasureSpecOfLook(live.look, size),
  };
  const referenceText = formatScriptureReference({
    book,
    chapter: target.chapter,
    verseStart: target.verse,
    verseEnd: target.verseEnd,
  });
  const passage = await loadScripturePassage(live.translation, referenceText, options);
  if (isScriptureError(passage)) return null;

  const moved = withoutBlank(live);
  delete moved.dualTranslation;
  delete moved.dualLyrics;
  delete moved.compare;
  const answer: BibleLive = {
    ...moved,
    chapter: target.chapter,
    verse: target.verse,
    verseEnd: target.verseEnd,
    reference: passage.reference,
    title: passage.title,
    lyrics: passage.lyrics,
    slideCount: passage.slideCount,
    slideIndex: direction === 'prev' ? passage.slideCount - 1 : target.slideIndex,
  };
  if (live.dualTranslation !== undefined) {
    const dual = await buildDualTranslation(
      live.dualTranslation,
      passage.lyrics,
      passage.reference,
      live.translation,
      options,
    );
    if (!isScriptureError(dual)) {
      answer.dualTranslation = dual.dualTranslation;
      answer.dualLyrics = dual.dualLyrics;
    }
  }
  if (live.compare !== undefined) {
    const compare = await rebuiltCompare(live.compare, passage.reference, options);
    if (compare.length > 0) answer.compare = compare;
  }
  return answer;
}
