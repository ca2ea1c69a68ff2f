// Building a live passage from a typed reference, with an optional second translation.

import {
  BIBLE_LIVE_LYRICS_MAX,
  BIBLE_LIVE_MAX_NUMBER,
  type BibleLive,
  type ReferencePosition,
} from './bible-live';
import { parseScriptureReference } from './reference-parse';
import { WHOLE_CHAPTER } from './scripture-reference';
import { buildDualTranslation } from './scripture-dual';
import { isScriptureError, loadScripturePassage, type ScriptureError } from './scripture-lyrics';
import type { ScriptureMeasureSpec } from './scripture-measure';
import type { ScriptureSize } from './scripture-sizes';
import type { VerseSplitMode } from './verse-split-modes';

export const LIVE_VERSE_UNBUILDABLE = 'Unable to build live verse';
/** A passage the screens would refuse (more than 200 slides or 20,000 characters). */
export const PASSAGE_TOO_LONG =
  'That passage is too long to show live. Choose fewer verses or a larger verse split.';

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
  // Refused here, before any preview: the live row and the screens would drop it.
  if (
    passage.slideCount < 1 ||
    passage.slideCount > BIBLE_LIVE_MAX_NUMBER ||
    passage.lyrics.length > BIBLE_LIVE_LYRICS_MAX
  )
    return { error: PASSAGE_TOO_LONG };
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
