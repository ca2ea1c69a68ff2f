import type { BibleBookFile } from './book-file';
import { WHOLE_CHAPTER } from './scripture-reference';

export interface BibleVerse {
  readonly chapter: number;
  readonly verse: number;
  readonly text: string;
}

// A chapter's last verse is its highest verse number, not its count: translations that
// merge or omit verses leave numbers out.
function lastVerseOf(file: BibleBookFile, chapter: number): number {
  let last = 0;
  for (const [c, v] of file) if (c === chapter && v > last) last = v;
  return last;
}

/** The verses start to end of one chapter, in file order; empty when none is there. */
export function selectBibleVerses(
  file: BibleBookFile,
  chapter: number,
  verseStart: number,
  verseEnd: number,
): BibleVerse[] {
  const end = verseEnd === WHOLE_CHAPTER ? lastVerseOf(file, chapter) : verseEnd;
  const verses: BibleVerse[] = [];
  for (const [c, verse, text] of file) {
    if (c < chapter || (c === chapter && verse < verseStart)) continue;
    if (c > chapter || verse > end) break;
    verses.push({ chapter: c, verse, text });
  }
  return verses;
}
