// The picker's two ways to a passage that are not plain typing: a book/chapter/verse grid,
// and the remembered translation.

import { loadOfflineBibleBook } from '../book-loading';
import { findBibleBook } from '../books';
import { formatScriptureReference } from '../reference-format';
import { buildScriptureLyrics, type ScripturePassage } from '../scripture-lyrics';
import { readStoredChoice, storeChoice } from '../scripture-sizes';
import { availableBibleTranslations, defaultBibleTranslation } from '../translations';
import { selectBibleVerses } from '../verse-selection';

export const PICKER_TRANSLATION_KEY = 'quarn-bible-translation';
export const GRID_EMPTY_RANGE = 'No verses in that range';
export const GRID_LOAD_FAILED = 'Unable to load Bible text';

function isOfferedTranslation(value: unknown): value is string {
  return availableBibleTranslations().some((entry) => entry.abbr === value);
}

export function readPickerTranslation(): string {
  return readStoredChoice(PICKER_TRANSLATION_KEY, isOfferedTranslation, defaultBibleTranslation());
}

export function storePickerTranslation(translation: string): void {
  storeChoice(PICKER_TRANSLATION_KEY, translation);
}

export interface GridChoice {
  translation: string;
  slug: string;
  chapter: number;
  verseFrom: number;
  verseTo: number;
  versesPerSlide: number;
}

/** The passage the grid names, or the sentence to show instead. */
export async function loadGridPassage(
  choice: GridChoice,
): Promise<{ passage: ScripturePassage } | { error: string }> {
  const book = findBibleBook(choice.slug);
  if (book === null) return { error: GRID_LOAD_FAILED };
  try {
    const file = await loadOfflineBibleBook(choice.translation, book.slug);
    const verses = selectBibleVerses(file, choice.chapter, choice.verseFrom, choice.verseTo);
    if (verses.length === 0) return { error: GRID_EMPTY_RANGE };
    const reference = {
      book,
      chapter: choice.chapter,
      verseStart: choice.verseFrom,
      verseEnd: choice.verseTo,
    };
    const built = buildScriptureLyrics(
      verses,
      { ...reference, translationAbbr: choice.translation },
      { versesPerSlide: choice.versesPerSlide },
    );
    return {
      passage: {
        translation: choice.translation,
        reference: formatScriptureReference(reference),
        title: built.title,
        lyrics: built.lyrics,
        slideCount: built.slideCount,
      },
    };
  } catch {
    return { error: GRID_LOAD_FAILED };
  }
}
