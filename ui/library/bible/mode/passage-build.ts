// Building a passage the way Bible mode shows it: the main translation, an optional stacked
// second translation, and, with compare on, up to two side-by-side texts at the same slide.

import type { BibleCompare, BibleLive } from '../bible-live';
import { buildBibleLive } from '../bible-live-build';
import { isScriptureError } from '../scripture-lyrics';
import type { ScriptureMeasureSpec } from '../scripture-measure';
import type { ScriptureSize } from '../scripture-sizes';
import type { VerseSplitMode } from '../verse-split-modes';

export interface ModeBuildChoices {
  translation: string;
  referenceOnly: boolean;
  showVerseNumbers: boolean;
  size: ScriptureSize;
  mode: VerseSplitMode;
  measureSpec: ScriptureMeasureSpec;
  /** The stacked second translation, when dual output is on. */
  dualTranslation: string | null;
  /** The side-by-side translations, when compare is on and dual output off. */
  compare: readonly string[];
}

/** The passage, or null when the reference cannot be built. */
export async function buildModePassage(
  referenceText: string,
  choices: ModeBuildChoices,
): Promise<BibleLive | null> {
  const options = {
    slideIndex: 0,
    referenceOnly: choices.referenceOnly,
    showVerseNumbers: choices.showVerseNumbers,
    scriptureSize: choices.size,
    verseSplitMode: choices.mode,
    measureSpec: choices.measureSpec,
  };
  const dual =
    choices.dualTranslation !== null && choices.dualTranslation !== choices.translation
      ? choices.dualTranslation
      : null;
  let built: Awaited<ReturnType<typeof buildBibleLive>>;
  try {
    built = await buildBibleLive(choices.translation, referenceText, {
      ...options,
      dualTranslation: dual,
    });
  } catch {
    return null;
  }
  if (isScriptureError(built)) return null;
  if (dual !== null || choices.compare.length === 0) return built;

  const compare: BibleCompare[] = [];
  for (const translation of choices.compare.slice(0, 2)) {
    try {
      const other = await buildBibleLive(translation, built.reference, {
        ...options,
        slideIndex: built.slideIndex,
      });
      if (!isScriptureError(other)) compare.push({ translation, lyrics: other.lyrics });
    } catch {
      // A companion that fails to build is left out; the main text still shows.
    }
  }
  return compare.length > 0 ? { ...built, compare } : built;
}
