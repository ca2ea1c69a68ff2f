// The palette's Bible rows: a search a short pause after the last keystroke,
// so typing a word does not run one search per letter.
import { useEffect, useState } from 'react';
import { searchBibleText, type BibleSearchResult } from '../../library/bible/search';
import {
  bibleItems,
  PALETTE_BIBLE_DELAY_MS,
  PALETTE_BIBLE_MIN_QUERY,
  PALETTE_BIBLE_TRANSLATION,
  type PaletteItem,
} from './palette-items';

export type BibleSearch = (query: string, translation: string) => Promise<BibleSearchResult>;

const NO_ROWS: PaletteItem[] = [];

export function useBibleHits(query: string, search: BibleSearch = searchBibleText): PaletteItem[] {
  const [rows, setRows] = useState<PaletteItem[]>(NO_ROWS);
  const trimmed = query.trim();
  const tooShort = trimmed.length < PALETTE_BIBLE_MIN_QUERY;

  // A query too short to search clears the rows at once, not after the pause,
  // so the next long query never shows the rows of an older one.
  if (tooShort && rows !== NO_ROWS) setRows(NO_ROWS);

  useEffect(() => {
    if (tooShort) return;
    // Set when the query changed or the palette closed: a late answer then
    // belongs to a query nobody is looking at any more.
    let stale = false;
    const timer = window.setTimeout(() => {
      search(trimmed, PALETTE_BIBLE_TRANSLATION).then(
        (result) => {
          if (!stale) setRows(bibleItems(result.hits));
        },
        () => {
          // A failed search keeps whatever rows are shown.
        },
      );
    }, PALETTE_BIBLE_DELAY_MS);
    return () => {
      stale = true;
      window.clearTimeout(timer);
    };
  }, [trimmed, tooShort, search]);

  return rows;
}
