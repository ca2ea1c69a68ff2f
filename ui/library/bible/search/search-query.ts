// The rules that turn what the operator typed into a full-text match expression. Every
// term becomes a quoted phrase, so nothing typed can reach FTS5's query syntax (column
// filters, NEAR, OR, prefixes); the table's tokenizer then decides what a word is, which
// makes matching blind to letter case, punctuation and diacritics.

/** Most hits one search answers. */
export const BIBLE_SEARCH_LIMIT = 40;
/** Longer queries are cut to this many characters (UTF-16 code units). */
export const BIBLE_QUERY_MAX = 120;
/** Terms after this many are ignored. */
export const BIBLE_QUERY_MAX_TERMS = 8;
/** Shorter queries answer no hits without touching the index. */
export const BIBLE_QUERY_MIN = 2;

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

/** The query trimmed and cut to its first 120 characters. */
export function keptBibleQuery(query: string): string {
  let kept = query.trim().slice(0, BIBLE_QUERY_MAX);
  // A cut through a surrogate pair would leave half a character, which is not valid
  // text on its way to the database.
  if (kept.length === BIBLE_QUERY_MAX && isHighSurrogate(kept.charCodeAt(kept.length - 1))) {
    kept = kept.slice(0, -1);
  }
  return kept;
}

/** The FTS5 expression for a kept query: its first 8 words, each a quoted phrase. */
export function bibleMatchExpression(kept: string): string {
  return kept
    .split(/\s+/)
    .filter((piece) => piece !== '')
    .slice(0, BIBLE_QUERY_MAX_TERMS)
    .map((piece) => `"${piece.replaceAll('"', '')}"`)
    .join(' ');
}
