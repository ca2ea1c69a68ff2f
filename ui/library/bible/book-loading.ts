// The two ways a book file is loaded: through the cache for showing scripture (the picker,
// Bible mode and live stepping come back to the same few books again and again), and
// uncached for the full-text index, which reads every book once.

import { LeastRecentlyUsed } from './book-cache';
import { fetchBibleBookFile, type BibleBookFile } from './book-file';
import { isOfflineTranslation } from './translations';

export const BIBLE_BOOK_CACHE_SIZE = 32;

const bookCache = new LeastRecentlyUsed<BibleBookFile>(BIBLE_BOOK_CACHE_SIZE);

export async function loadBibleBook(translation: string, slug: string): Promise<BibleBookFile> {
  const key = `${translation}:${slug}`;
  const cached = bookCache.get(key);
  if (cached !== undefined) return cached;
  let file: BibleBookFile;
  try {
    file = await fetchBibleBookFile(translation, slug);
  } catch {
    throw new Error('Unable to load Bible text');
  }
  bookCache.set(key, file);
  return file;
}

export async function loadOfflineBibleBook(
  translation: string,
  slug: string,
): Promise<BibleBookFile> {
  const id = translation.toLowerCase();
  if (!isOfflineTranslation(id)) throw new Error('This translation is not available offline.');
  try {
    return await fetchBibleBookFile(id, slug);
  } catch {
    throw new Error('Could not load Bible text.');
  }
}
