// Search mode: find a verse by its words, then preview it by choosing the hit.

import { useEffect, useState } from 'react';
import { Input } from '../../../core/kit';
import { BibleIndexProgressNote } from '../index-progress';
import type { BibleSearchHit, BibleSearchResult } from '../search';

export const SEARCH_DELAY_MS = 350;
export const SEARCH_TOO_SHORT = 'Type at least two characters to search.';
export const SEARCH_NO_MATCHES =
  'No matches yet. Run the Bible import on your workspace if search is empty.';

export type PickerSearchFn = (data: {
  q: string;
  translation: string;
}) => Promise<BibleSearchResult>;

export function PickerSearch({
  translation,
  search,
  onChoose,
}: {
  translation: string;
  search: PickerSearchFn;
  onChoose: (hit: BibleSearchHit) => void;
}) {
  const [text, setText] = useState('');
  // Hits belong to the query and translation they answer; others are not shown.
  const [answer, setAnswer] = useState<{ key: string; hits: BibleSearchHit[] }>({
    key: '',
    hits: [],
  });
  const trimmed = text.trim();
  const key = `${translation}\n${trimmed}`;
  const hits = trimmed.length >= 2 && answer.key === key ? answer.hits : [];

  useEffect(() => {
    if (trimmed.length < 2) return;
    // A later keystroke or translation makes this answer stale.
    let current = true;
    const timer = setTimeout(() => {
      search({ q: trimmed, translation }).then(
        (result) => current && setAnswer({ key: `${translation}\n${trimmed}`, hits: result.hits }),
        () => current && setAnswer({ key: `${translation}\n${trimmed}`, hits: [] }),
      );
    }, SEARCH_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [trimmed, translation, search]);

  return (
    <div className="flex flex-col gap-2">
      <Input
        aria-label="Search"
        type="search"
        placeholder="Search words or phrases…"
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      <BibleIndexProgressNote />
      {hits.length === 0 ? (
        <p className="text-sm text-muted-foreground">
          {trimmed.length < 2 ? SEARCH_TOO_SHORT : SEARCH_NO_MATCHES}
        </p>
      ) : (
        <ul className="flex max-h-72 flex-col gap-1 overflow-y-auto" aria-label="Search results">
          {hits.map((hit) => (
            <li key={`${hit.book}:${hit.chapter}:${hit.verse}`}>
              <button
                type="button"
                className="w-full rounded-md px-2 py-1.5 text-left hover:bg-accent"
                onClick={() => onChoose(hit)}
              >
                <span className="block text-sm font-medium">{hit.reference}</span>
                <span className="line-clamp-2 text-xs text-muted-foreground">{hit.text}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
