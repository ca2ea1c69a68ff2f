// Building a live passage from a typed reference, with an optional second translation.

import type { BibleLive, ReferencePosition } from './bible-live';
import { parseScriptureReference } from './reference-parse';
import { WHOLE_CHAPTER } from './scripture-reference';
import { buildDualTranslation } from './scripture-dual';
import { isScriptureError, loadScripturePassage, type ScriptureError } from './scripture-lyrics';
import type { ScriptureMeasureSpec } from './scripture-measure';
import type { ScriptureSize } from './scripture-sizes';
import type { VerseSplitMode } from './verse-split-modes';

export const LIVE_VERSE_UNBUILDABLE = 'Unable to build live verse';

export interface BuildBibleLiveOptions {
  slideIndex?: number;
  referenceOnly?: boolean;
  refPosition?: ReferencePosition;
  showVerseNumbers?: boolean;
  scriptureSize?: ScriptureSize;
  verseSplitMode?: VerseSplitMode;
  measureSpec?: ScriptureMeasureSpec;
  versesPerSlide?: number;
  dualTranslation?: string | null;
}

export async function buildBibleLive(
  translation: string,
  referenceText: string,
  options: BuildBibleLiveOptions = {},
): Promise<BibleLive | ScriptureError> {
  const id = translation.trim().toLowerCase();
  const fitting = {
    scriptureSize: options.scriptureSize,
    verseSplitMode: options.verseSplitMode,
    measureSpec: options.measureSpec,
  };
  const passage = await loadScripturePassage(id, referenceText, {
    ...fitting,
    versesPerSlide: options.versesPerSlide,
  });
  if (isScriptureError(passage)) return passage;
  const parsed = parseScriptureReference(passage.reference);
  if (parsed === null) return { error: LIVE_VERSE_UNBUILDABLE };

  const live: BibleLive = {
    translation: passage.translation,
    bookSlug: parsed.book.slug,
    chapter: parsed.chapter,
    verse: parsed.verseStart,
    verseEnd: parsed.verseEnd === WHOLE_CHAPTER ? parsed.verseStart : parsed.verseEnd,
    reference: passage.reference,
    title: passage.title,
    lyrics: passage.lyrics,
    slideCount: passage.slideCount,
    slideIndex: options.slideIndex ?? 0,
    referenceOnly: options.referenceOnly === true,
    refPosition: options.refPosition ?? 'top',
  };
  if (options.showVerseNumbers === true) live.showVerseNumbers = true;
  // Stepping refits the next verses at the passage's own size and mode, so the ones it was
  // built with travel with it.
  if (options.scriptureSize !== undefined) live.scriptureSize = options.scriptureSize;
  if (options.verseSplitMode !== undefined) live.verseSplitMode = options.verseSplitMode;

  const second = options.dualTranslation?.trim().toLowerCase() ?? '';
  if (second !== '' && second !== live.translation) {
    const dual = await buildDualTranslation(
      second,
      live.lyrics,
      live.reference,
      live.translation,
      fitting,
    );
    if (!isScriptureError(dual)) {
      live.dualTranslation = dual.dualTranslation;
      live.dualLyrics = dual.dualLyrics;
    }
  }
  return live;
}
