import type { BibleBook } from './books';

/** A `verseEnd` with this value runs to the end of the chapter: the whole chapter. */
export const WHOLE_CHAPTER = Number.MAX_SAFE_INTEGER;

export interface ScriptureReference {
  readonly book: BibleBook;
  /** 1 to the book's chapter count. */
  readonly chapter: number;
  readonly verseStart: number;
  /** Not checked against the start: a reversed range is kept and selects no verse. */
  readonly verseEnd: number;
}
