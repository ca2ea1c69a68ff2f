// The server function the picker and Bible mode search through. Its data comes from a
// text box, so it is cut to size here rather than trusted.

import { isPlainObject } from '../themes/look-reader';
import { searchBibleText, type BibleSearchResult } from './search';

export const SEARCH_QUERY_MAX = 120;
export const SEARCH_TRANSLATION_MAX = 12;

export type BibleTextSearch = (query: string, translation: string) => Promise<BibleSearchResult>;

function cutText(value: unknown, max: number): string {
  return typeof value === 'string' ? value.slice(0, max) : '';
}

function dataOf(input: unknown): unknown {
  return isPlainObject(input) && Object.hasOwn(input, 'data') ? input.data : input;
}

/** The server function over a given search; the program's one uses the window's index. */
export function bibleSearchServerFn(search: BibleTextSearch) {
  return (input?: unknown): Promise<BibleSearchResult> => {
    const data = dataOf(input);
    const fields = isPlainObject(data) ? data : {};
    return search(
      cutText(fields.q, SEARCH_QUERY_MAX),
      cutText(fields.translation, SEARCH_TRANSLATION_MAX),
    );
  };
}

export const searchBibleTextFn = bibleSearchServerFn(searchBibleText);
