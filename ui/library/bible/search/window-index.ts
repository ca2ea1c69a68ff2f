// The window's own index: searched over the window's database handle, built by the host
// from the book files the program packs. Everything else in the program searches, and follows the build, through
// these functions.

import { getDesktopDatabase } from '../../../core/db';
import { OFFLINE_BIBLE_TRANSLATIONS } from '../translations';
import { hostIndexBuilder } from './host-build';
import {
  createBibleTextIndex,
  type BibleIndexProgress,
  type BibleSearchResult,
  type BibleTextIndex,
} from './text-index';

let windowIndex: BibleTextIndex | null = null;

function theWindowIndex(): BibleTextIndex {
  windowIndex ??= createBibleTextIndex({
    database: getDesktopDatabase,
    build: hostIndexBuilder,
    translations: OFFLINE_BIBLE_TRANSLATIONS,
  });
  return windowIndex;
}

/** At most 40 verses of one translation holding every typed word, in canonical order. */
export function searchBibleText(query: string, translation: string): Promise<BibleSearchResult> {
  return theWindowIndex().search(query, translation);
}

export function ensureBibleTextIndex(): Promise<void> {
  return theWindowIndex().ensure();
}

export function rebuildBibleTextIndex(): Promise<void> {
  return theWindowIndex().rebuild();
}

/** The window's build in flight, in book files, or null when none runs. */
export function bibleTextIndexProgress(): BibleIndexProgress | null {
  return theWindowIndex().progress();
}

export function subscribeBibleTextIndex(listener: () => void): () => void {
  return theWindowIndex().subscribe(listener);
}

/**
 * Starts the build now, if the index needs one, for a screen about to search. Nothing
 * waits on it here: a failure is met again, and shown, by the search that needs it.
 */
export function prepareBibleTextIndex(): void {
  theWindowIndex()
    .ensure()
    .catch(() => undefined);
}
