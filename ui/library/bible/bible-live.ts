// The live Bible passage: one value that the run deck stores, posts to the output windows
// and steps through. It arrives from storage and from other windows, so reading it never
// throws: a damaged value reads as no passage, and a damaged optional field as absent.

import { isPlainObject, normalizeThemeLook, type PlainObject } from '../themes/look-reader';
import type { ThemeLook } from '../themes/theme-look';
import { isScriptureSize, type ScriptureSize } from './scripture-sizes';
import { findBibleTranslation } from './translations';
import { isVerseSplitMode, type VerseSplitMode } from './verse-split-modes';

export const BIBLE_LIVE_LYRICS_MAX = 20_000;
export const BIBLE_LIVE_MAX_NUMBER = 200;
export const BIBLE_LIVE_MAX_COMPARE = 2;

/** A companion translation shown side by side. */
export interface BibleCompare {
  translation: string;
  lyrics: string;
}

export type ReferencePosition = 'top' | 'bottom';

export interface BibleLive {
  translation: string;
  bookSlug: string;
  chapter: number;
  /** First verse of the passage. */
  verse: number;
  /** Last verse of the passage, never below `verse`. */
  verseEnd: number;
  /** English form, as the reference parser reads it back. */
  reference: string;
  title: string;
  /** The fitted scripture text: blank-line-separated slides. */
  lyrics: string;
  slideCount: number;
  slideIndex: number;
  referenceOnly: boolean;
  blank?: true;
  refPosition: ReferencePosition;
  showVerseNumbers?: true;
  themeId?: string | null;
  look?: ThemeLook;
  scriptureSize?: ScriptureSize;
  verseSplitMode?: VerseSplitMode;
  compare?: BibleCompare[];
  dualTranslation?: string;
  dualLyrics?: string;
}

// Theme ids written by this program are RFC 4122 versions 1 to 5.
const THEME_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

function trimmedText(value: unknown, max: number): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  return text.length >= 1 && text.length <= max ? text : null;
}

function translationId(value: unknown): string | null {
  const text = trimmedText(value, 12)?.toLowerCase() ?? null;
  return text !== null && findBibleTranslation(text) !== null ? text : null;
}

function lyricsText(value: unknown): string | null {
  return typeof value === 'string' && value.length >= 1 && value.length <= BIBLE_LIVE_LYRICS_MAX
    ? value
    : null;
}

function wholeNumber(value: unknown, min: number, max: number): number | null {
  return typeof value === 'number' && Number.isInteger(value) && value >= min && value <= max
    ? value
    : null;
}

function readCompare(value: unknown): BibleCompare[] | undefined {
  if (!Array.isArray(value)) return undefined;
  const entries: BibleCompare[] = [];
  for (const entry of value.slice(0, BIBLE_LIVE_MAX_COMPARE)) {
    if (!isPlainObject(entry)) continue;
    const translation = translationId(entry.translation);
    const lyrics = lyricsText(entry.lyrics);
    if (translation !== null && lyrics !== null) entries.push({ translation, lyrics });
  }
  return entries.length > 0 ? entries : undefined;
}

function readThemeId(source: PlainObject): string | null | undefined {
  if (!Object.hasOwn(source, 'themeId') || source.themeId === undefined) return undefined;
  return typeof source.themeId === 'string' && THEME_ID.test(source.themeId)
    ? source.themeId
    : null;
}

// The required fields in reading order; the first that fails makes the whole value absent.
function readRequired(source: PlainObject) {
  const translation = translationId(source.translation);
  if (translation === null) return null;
  const bookSlug = trimmedText(source.bookSlug, 8)?.toLowerCase() ?? null;
  if (bookSlug === null) return null;
  const chapter = wholeNumber(source.chapter, 1, BIBLE_LIVE_MAX_NUMBER);
  if (chapter === null) return null;
  const verse = wholeNumber(source.verse, 1, BIBLE_LIVE_MAX_NUMBER);
  if (verse === null) return null;
  const verseEnd = wholeNumber(source.verseEnd, verse, BIBLE_LIVE_MAX_NUMBER);
  if (verseEnd === null) return null;
  const reference = trimmedText(source.reference, 120);
  if (reference === null) return null;
  const title = trimmedText(source.title, 200);
  if (title === null) return null;
  const lyrics = lyricsText(source.lyrics);
  if (lyrics === null) return null;
  const slideCount = wholeNumber(source.slideCount, 1, BIBLE_LIVE_MAX_NUMBER);
  if (slideCount === null) return null;
  const slideIndex = wholeNumber(source.slideIndex, 0, slideCount - 1);
  if (slideIndex === null) return null;
  return {
    translation,
    bookSlug,
    chapter,
    verse,
    verseEnd,
    reference,
    title,
    lyrics,
    slideCount,
    slideIndex,
  };
}

/** The passage a stored or posted value holds, or null when it holds none. */
export function parseBibleLive(value: unknown): BibleLive | null {
  if (!isPlainObject(value)) return null;
  const required = readRequired(value);
  if (required === null) return null;
  const live: BibleLive = {
    ...required,
    referenceOnly: value.referenceOnly === true,
    refPosition: value.refPosition === 'top' ? 'top' : 'bottom',
  };
  if (value.blank === true) live.blank = true;
  if (value.showVerseNumbers === true) live.showVerseNumbers = true;
  const themeId = readThemeId(value);
  if (themeId !== undefined) live.themeId = themeId;
  if (isPlainObject(value.look)) live.look = normalizeThemeLook(value.look);
  if (isScriptureSize(value.scriptureSize)) live.scriptureSize = value.scriptureSize;
  if (isVerseSplitMode(value.verseSplitMode)) live.verseSplitMode = value.verseSplitMode;
  const compare = readCompare(value.compare);
  if (compare !== undefined) live.compare = compare;
  const dualTranslation = translationId(value.dualTranslation);
  const dualLyrics = lyricsText(value.dualLyrics);
  if (dualTranslation !== null && dualLyrics !== null && dualTranslation !== live.translation) {
    live.dualTranslation = dualTranslation;
    live.dualLyrics = dualLyrics;
  }
  return live;
}

/**
 * A change key: two passages show the same when their texts are equal. The title is left
 * out because it follows from the reference and translation.
 */
export function serializeBibleLive(live: BibleLive | null | undefined): string {
  if (live === null || live === undefined) return '';
  return JSON.stringify({
    translation: live.translation,
    bookSlug: live.bookSlug,
    chapter: live.chapter,
    verse: live.verse,
    verseEnd: live.verseEnd,
    slideIndex: live.slideIndex,
    slideCount: live.slideCount,
    referenceOnly: live.referenceOnly,
    blank: live.blank,
    refPosition: live.refPosition,
    showVerseNumbers: live.showVerseNumbers,
    themeId: live.themeId,
    look: live.look,
    scriptureSize: live.scriptureSize,
    verseSplitMode: live.verseSplitMode,
    reference: live.reference,
    lyrics: live.lyrics,
    compare: live.compare,
    dualTranslation: live.dualTranslation,
    dualLyrics: live.dualLyrics,
  });
}

export function withoutBlank(live: BibleLive): BibleLive {
  const rest = { ...live };
  delete rest.blank;
  return rest;
}
