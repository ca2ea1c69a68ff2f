// Reading a typed reference. The strict form is what people write ("John 3:16-18",
// "Song of Solomon 2"); the lenient form also accepts separators typed carelessly on a
// phone or a stage keyboard ("1 Cor 13 4 7", "Gen. 1.1"). Both answer null, never throw.

import { findBookByName } from './book-lookup';
import { WHOLE_CHAPTER, type ScriptureReference } from './scripture-reference';

// Book: an optional leading digit, a word, and optionally a second word (with "of" between
// them allowed); then chapter, optional ":verse", optional "-end" or "–end". Two words
// always have white space between them (letters run together are one word), which keeps
// the match linear on long pasted text.
const STRICT_REFERENCE =
  /^(\d?\s*[a-z]+(?:\s+(?:of\s+)?[a-z]+)?)\s+(\d+)(?::(\d+))?(?:\s*[-–]\s*(\d+))?$/i;

// The lenient form tries book names of up to three pieces, the longest first, so "1 John 3"
// is read as 1 John before "1" alone is tried.
const MOST_BOOK_PIECES = 3;

export function parseScriptureReference(
  text: string,
  translation?: string | null,
): ScriptureReference | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const match = STRICT_REFERENCE.exec(trimmed);
  if (match === null) return null;
  const [, bookPart = '', chapterDigits = '', verseDigits, endDigits] = match;

  const book = findBookByName(bookPart.replace(/\s+/g, ' ').trim(), translation);
  if (book === null) return null;
  const chapter = Number(chapterDigits);
  const verseStart = verseDigits === undefined ? 1 : Number(verseDigits);
  let verseEnd = WHOLE_CHAPTER;
  if (endDigits !== undefined) verseEnd = Number(endDigits);
  else if (verseDigits !== undefined) verseEnd = verseStart;

  if (chapter < 1 || chapter > book.chapters || verseStart < 1) return null;
  // More digits than a number holds would read as another verse than the one typed.
  if (!Number.isSafeInteger(verseStart) || !Number.isSafeInteger(verseEnd)) return null;
  return { book, chapter, verseStart, verseEnd };
}

/**
 * The whole number at the start of a piece ("1.1" reads as 1), or null when none or when
 * it has more digits than a number holds exactly.
 */
function leadingNumber(piece: string): number | null {
  const digits = /^\d+/.exec(piece);
  if (digits === null) return null;
  const value = Number(digits[0]);
  return Number.isSafeInteger(value) ? value : null;
}

function lenientReference(
  text: string,
  translation: string | null | undefined,
): ScriptureReference | null {
  const pieces = text
    .trim()
    .replace(/[–—]/g, '-')
    .replace(/[:-]/g, ' ')
    .split(/\s+/)
    .filter((piece) => piece !== '');
  if (pieces.length < 2) return null;

  for (let k = Math.min(MOST_BOOK_PIECES, pieces.length - 1); k >= 1; k--) {
    const book = findBookByName(pieces.slice(0, k).join(' '), translation);
    if (book === null) continue;
    const numbers = pieces.slice(k).map(leadingNumber);
    if (numbers.some((value) => value === null || value < 1)) continue;
    const [chapter = 0, start, end] = numbers as number[];
    if (chapter > book.chapters) continue;
    if (start === undefined) return { book, chapter, verseStart: 1, verseEnd: WHOLE_CHAPTER };
    return { book, chapter, verseStart: start, verseEnd: end ?? start };
  }
  return null;
}

/** The strict form, else the lenient one. */
export function parseLooseScriptureReference(
  text: string,
  translation?: string | null,
): ScriptureReference | null {
  return parseScriptureReference(text, translation) ?? lenientReference(text, translation);
}
