// How a passage is cut into slides: how many lines one part of a long verse may take and
// how many verses may share a slide.

import { readStoredChoice, storeChoice } from './scripture-sizes';

export const VERSE_SPLIT_MODE_IDS = ['auto', 'short', 'one_verse'] as const;
export type VerseSplitMode = (typeof VERSE_SPLIT_MODE_IDS)[number];

export interface VerseSplitModeInfo {
  readonly id: VerseSplitMode;
  readonly shortLabel: string;
  readonly label: string;
  readonly linesPerPart: number;
  /** A fixed number of verses per slide, or null for the number asked (default 2). */
  readonly versesPerSlide: number | null;
}

export const VERSE_SPLIT_MODES: readonly VerseSplitModeInfo[] = Object.freeze([
  {
    id: 'auto',
    shortLabel: 'Auto',
    label: 'Auto (up to 4 lines per slide)',
    linesPerPart: 4,
    versesPerSlide: null,
  },
  {
    id: 'short',
    shortLabel: 'Split long',
    label: 'Split long verses (~2 lines per part)',
    linesPerPart: 2,
    versesPerSlide: null,
  },
  {
    id: 'one_verse',
    shortLabel: 'One verse',
    label: 'One verse per slide (up to 4 lines)',
    linesPerPart: 4,
    versesPerSlide: 1,
  },
]);

export const DEFAULT_VERSE_SPLIT_MODE: VerseSplitMode = 'auto';
export const VERSE_SPLIT_MODE_STORAGE_KEY = 'quarn-bible-verse-split-mode';
export const SCRIPTURE_VERSES_PER_SLIDE = 2;

export function isVerseSplitMode(value: unknown): value is VerseSplitMode {
  return typeof value === 'string' && (VERSE_SPLIT_MODE_IDS as readonly string[]).includes(value);
}

export function verseSplitModeInfo(mode: VerseSplitMode): VerseSplitModeInfo {
  return (
    VERSE_SPLIT_MODES.find((entry) => entry.id === mode) ??
    (VERSE_SPLIT_MODES[0] as VerseSplitModeInfo)
  );
}

/** Verses per slide under a mode: its fixed number, else the asked one (at least 1). */
export function versesPerSlideFor(mode: VerseSplitMode, asked?: number): number {
  const fixed = verseSplitModeInfo(mode).versesPerSlide;
  if (fixed !== null) return fixed;
  if (asked === undefined || !Number.isFinite(asked)) return SCRIPTURE_VERSES_PER_SLIDE;
  return Math.max(1, Math.floor(asked));
}

export function readVerseSplitMode(): VerseSplitMode {
  return readStoredChoice(VERSE_SPLIT_MODE_STORAGE_KEY, isVerseSplitMode, DEFAULT_VERSE_SPLIT_MODE);
}

export function storeVerseSplitMode(mode: VerseSplitMode): void {
  storeChoice(VERSE_SPLIT_MODE_STORAGE_KEY, mode);
}
