// What a live passage puts on the stage, as plain values: which panels, their lines,
// reference lines, labels, credits and keys. The component only lays them out.

import { splitLyricSlides } from '../../library/lyrics/slide-split';
import type { BibleLive, ReferencePosition } from '../../library/bible/bible-live';
import {
  scriptureDisplayLines,
  scriptureSlideReference,
} from '../../library/bible/scripture-fitting';
import { scriptureLiveLook } from '../../library/bible/scripture-look';
import {
  DEFAULT_SCRIPTURE_SIZE,
  isScriptureSize,
  smallerScriptureSize,
  type ScriptureSize,
} from '../../library/bible/scripture-sizes';
import { findBibleTranslation } from '../../library/bible/translations';
import type { ThemeLook } from '../../library/themes/theme-look';

/** Side-by-side columns at most: the passage's own translation and two compared ones. */
export const BIBLE_LIVE_MAX_COLUMNS = 3;

export interface BiblePanel {
  key: string;
  translation: string;
  lines: string[];
  referenceLine: string | null;
  translationLabel: string | null;
  credits: string | null;
  scriptureSize: ScriptureSize;
}

export type BibleLiveLayout =
  | {
      kind: 'dual';
      /** Drawn once above both rows; null when blank or reference-only. */
      referenceLine: string | null;
      scriptureSize: ScriptureSize;
      rows: [BiblePanel, BiblePanel];
    }
  | {
      kind: 'columns';
      referencePosition: ReferencePosition;
      columns: BiblePanel[];
    };

/** The look of a live passage: its own when it carries one, else the given one; never animated. */
export function liveScriptureLook(live: BibleLive, look: ThemeLook): ThemeLook {
  return scriptureLiveLook(live, look);
}

/** The short label of a translation, else its id in capitals. */
export function translationShortLabel(translation: string): string {
  return findBibleTranslation(translation)?.shortLabel ?? translation.toUpperCase();
}

function translationCredits(translation: string): string | null {
  return findBibleTranslation(translation)?.credits ?? null;
}

function slideLinesAt(lyrics: string, slideIndex: number): string[] {
  const slides = splitLyricSlides(lyrics);
  const index = Math.min(Math.max(0, slideIndex), slides.length - 1);
  return slides[index]?.lines ?? [];
}

export function bibleLiveLayout(live: BibleLive): BibleLiveLayout {
  const blank = live.blank === true;
  const size = isScriptureSize(live.scriptureSize) ? live.scriptureSize : DEFAULT_SCRIPTURE_SIZE;
  const withReference = !blank && !live.referenceOnly;
  const slideReference = withReference ? scriptureSlideReference(live) : null;
  const showNumbers = live.showVerseNumbers === true;
  const slideIndex = Math.max(0, live.slideIndex);

  const linesOf = (lyrics: string): string[] => {
    if (blank) return [];
    if (live.referenceOnly) return [live.reference];
    return scriptureDisplayLines(slideLinesAt(lyrics, slideIndex), showNumbers).lines;
  };
  const referenceFor = (translation: string): string | null =>
    slideReference === null ? null : `${slideReference} · ${translationShortLabel(translation)}`;
  const keyFor = (kind: 'bible-dual-' | 'bible-', suffix: string) =>
    `${kind}${live.reference}-${slideIndex}-${suffix}`;

  const dual = live.dualTranslation;
  if (dual !== undefined && dual !== live.translation && live.dualLyrics) {
    const rowSize = smallerScriptureSize(size);
    const row = (translation: string, lyrics: string, suffix: string): BiblePanel => ({
      key: keyFor('bible-dual-', suffix),
      translation,
      lines: linesOf(lyrics),
      referenceLine: null,
      translationLabel: translationShortLabel(translation),
      credits: blank ? null : translationCredits(translation),
      scriptureSize: rowSize,
    });
    return {
      kind: 'dual',
      referenceLine: referenceFor(live.translation),
      scriptureSize: size,
      rows: [row(live.translation, live.lyrics, 'main'), row(dual, live.dualLyrics, dual)],
    };
  }

  const column = (translation: string, lyrics: string, suffix: string): BiblePanel => ({
    key: keyFor('bible-', suffix),
    translation,
    lines: linesOf(lyrics),
    referenceLine: referenceFor(translation),
    translationLabel: null,
    credits: blank ? null : translationCredits(translation),
    scriptureSize: size,
  });
  const compared = (live.compare ?? []).slice(0, BIBLE_LIVE_MAX_COLUMNS - 1);
  return {
    kind: 'columns',
    referencePosition: live.refPosition === 'bottom' ? 'bottom' : 'top',
    columns: [
      column(live.translation, live.lyrics, 'main'),
      ...compared.map((entry) => column(entry.translation, entry.lyrics, entry.translation)),
    ],
  };
}
