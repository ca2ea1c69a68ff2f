// What Bible mode remembers between runs. Every read tolerates a missing or damaged value
// and every write forgets a storage failure: these are conveniences, never data.

import { findBibleTranslation, isOfflineTranslation } from '../translations';

export const BIBLE_TRANSLATION_KEY = 'quarn-bible-translation';
export const BIBLE_HISTORY_KEY = 'quarn-bible-history';
export const BIBLE_FAVOURITES_KEY = 'quarn-bible-favourites';
export const BIBLE_RECENT_BOOKS_KEY = 'quarn-bible-recent-books';
export const BIBLE_RECENT_TRANSLATIONS_KEY = 'quarn-bible-recent-translations';
export const BIBLE_MODE_SPLIT_KEY = 'quarn-bible-mode-split';
export const BIBLE_DUAL_OUTPUT_KEY = 'quarn-bible-dual-output';
export const BIBLE_DUAL_TRANSLATION_KEY = 'quarn-bible-dual-translation';

export const HISTORY_LIMIT = 20;
export const RECENT_BOOKS_LIMIT = 12;
export const RECENT_TRANSLATIONS_LIMIT = 3;
export const SPLIT_MIN = 30;
export const SPLIT_MAX = 70;
export const SPLIT_DEFAULT = 50;

function read(key: string): string | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string | null): void {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
  } catch {
    // Forgetting a convenience is harmless.
  }
}

export function readTextList(key: string): string[] {
  const raw = read(key);
  if (raw === null) return [];
  try {
    const value: unknown = JSON.parse(raw);
    return Array.isArray(value)
      ? value.filter((entry): entry is string => typeof entry === 'string')
      : [];
  } catch {
    return [];
  }
}

function writeTextList(key: string, list: readonly string[]): void {
  write(key, JSON.stringify(list));
}

/** Puts `entry` first, drops its earlier copies, keeps at most `limit`. */
export function pushNewestFirst(list: readonly string[], entry: string, limit: number): string[] {
  return [entry, ...list.filter((item) => item !== entry)].slice(0, limit);
}

export function pushStoredList(key: string, entry: string, limit: number): string[] {
  const next = pushNewestFirst(readTextList(key), entry, limit);
  writeTextList(key, next);
  return next;
}

export const readHistory = () => readTextList(BIBLE_HISTORY_KEY).slice(0, HISTORY_LIMIT);
export const pushHistory = (reference: string) =>
  pushStoredList(BIBLE_HISTORY_KEY, reference, HISTORY_LIMIT);

export const readFavourites = () => readTextList(BIBLE_FAVOURITES_KEY);
export function toggleFavourite(reference: string): string[] {
  const list = readFavourites();
  const next = list.includes(reference)
    ? list.filter((entry) => entry !== reference)
    : [reference, ...list];
  writeTextList(BIBLE_FAVOURITES_KEY, next);
  return next;
}

export const readRecentBooks = () =>
  readTextList(BIBLE_RECENT_BOOKS_KEY).slice(0, RECENT_BOOKS_LIMIT);
export const pushRecentBook = (slug: string) =>
  pushStoredList(BIBLE_RECENT_BOOKS_KEY, slug, RECENT_BOOKS_LIMIT);

export const readRecentTranslations = () =>
  readTextList(BIBLE_RECENT_TRANSLATIONS_KEY)
    .map((id) => id.trim().toLowerCase())
    .filter((id) => id !== '')
    .slice(0, RECENT_TRANSLATIONS_LIMIT);
export const pushRecentTranslation = (id: string) => {
  const next = pushNewestFirst(
    readRecentTranslations(),
    id.trim().toLowerCase(),
    RECENT_TRANSLATIONS_LIMIT,
  );
  writeTextList(BIBLE_RECENT_TRANSLATIONS_KEY, next);
  return next;
};

/** The stored translation, only when its text ships. */
export function readStoredTranslation(): string | null {
  const id = read(BIBLE_TRANSLATION_KEY)?.trim().toLowerCase() ?? '';
  return id !== '' && isOfflineTranslation(id) ? id : null;
}
export const storeTranslation = (id: string) => write(BIBLE_TRANSLATION_KEY, id);

export function clampSplit(value: number): number {
  return Math.min(SPLIT_MAX, Math.max(SPLIT_MIN, Math.round(value)));
}

export function readSplit(): number {
  const raw = read(BIBLE_MODE_SPLIT_KEY);
  const value = raw === null || !/^\s*-?\d+\s*$/.test(raw) ? NaN : Number(raw);
  return Number.isFinite(value) ? clampSplit(value) : SPLIT_DEFAULT;
}
export const storeSplit = (percent: number) =>
  write(BIBLE_MODE_SPLIT_KEY, String(clampSplit(percent)));

export const readDualOutput = () => read(BIBLE_DUAL_OUTPUT_KEY) === '1';
export const storeDualOutput = (on: boolean) => write(BIBLE_DUAL_OUTPUT_KEY, on ? '1' : '0');

export function readDualTranslation(): string | null {
  const id = read(BIBLE_DUAL_TRANSLATION_KEY)?.trim().toLowerCase() ?? '';
  return id !== '' && findBibleTranslation(id) !== null ? id : null;
}
export const storeDualTranslation = (id: string | null) =>
  write(BIBLE_DUAL_TRANSLATION_KEY, id === null ? null : id.toLowerCase());
