// Clicking in the chapter's verse list: a click picks one verse and anchors a range, a
// shift-click with an anchor picks the span between the two.

import type { BibleBook } from '../books';
import { formatScriptureReference } from '../reference-format';

export interface VerseClick {
  /** The English reference the box now holds. */
  referenceText: string;
  anchor: number | null;
}

export function verseListClick(
  book: BibleBook,
  chapter: number,
  verse: number,
  anchor: number | null,
  shift: boolean,
): VerseClick {
  if (shift && anchor !== null) {
    const verseStart = Math.min(anchor, verse);
    const verseEnd = Math.max(anchor, verse);
    return {
      referenceText: formatScriptureReference({ book, chapter, verseStart, verseEnd }),
      anchor: null,
    };
  }
  return {
    referenceText: formatScriptureReference({ book, chapter, verseStart: verse, verseEnd: verse }),
    anchor: verse,
  };
}
