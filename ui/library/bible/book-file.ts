// A book file as packed into the program: one compact JSON array of
// [chapter, verse, text] triples, ordered by chapter then verse. Verse numbers may have
// gaps where a translation merges or omits verses.

import { findBibleBook } from './books';

export type BibleBookFile = readonly (readonly [chapter: number, verse: number, text: string])[];

// Ids and slugs end up in a URL path: anything but a plain id or a known book slug
// (a "..", a "/", a query) is refused before a request is made.
const TRANSLATION_ID = /^[a-z0-9]{1,12}$/i;

/** Fetches and parses one book file from the page's own origin; throws on any failure. */
export async function fetchBibleBookFile(
  translation: string,
  slug: string,
): Promise<BibleBookFile> {
  if (!TRANSLATION_ID.test(translation) || findBibleBook(slug) === null) {
    throw new Error(`no book file ${translation}/${slug}`);
  }
  const response = await fetch(`/bible/${translation}/${slug}.json`, {
    credentials: 'same-origin',
  });
  if (!response.ok) throw new Error(`book file ${translation}/${slug}: HTTP ${response.status}`);
  return (await response.json()) as BibleBookFile;
}
