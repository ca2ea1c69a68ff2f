// Finding verses by their words in the current translation, a moment after typing stops.

import { useEffect, useState } from 'react';
import { Input } from '../../../core/kit/input';
import { BibleIndexProgressNote } from '../index-progress';
import type { BibleSearchHit, BibleSearchResult } from '../search';

export const SEARCH_DELAY_MS = 300;
export const SEARCH_MIN_CHARS = 2;
export const HIT_TEXT_CHARS = 80;

export function PhraseSearch({
  query,
  translation,
  search,
  onQuery,
  onPick,
}: {
  query: string;
  translation: string;
  search: (input: unknown) => Promise<BibleSearchResult>;
  onQuery: (query: string) => void;
  onPick: (reference: string) => void;
}) {
  const [found, setFound] = useState<{ key: string; hits: BibleSearchHit[] } | null>(null);
  const key = `${translation}\n${query}`;
  const long = query.trim().length >= SEARCH_MIN_CHARS;

  useEffect(() => {
    if (!long) return;
    let current = true;
    const timer = setTimeout(() => {
      search({ data: { q: query, translation } }).then(
        (result) => {
          if (current) setFound({ key, hits: result.hits });
        },
        () => {
          if (current) setFound({ key, hits: [] });
        },
      );
    }, SEARCH_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [key, long, query, translation, search]);

  const hits = long && found !== null && found.key === key ? found.hits : [];
  return (
    <div className="flex flex-col gap-2">
      <Input
        autoFocus
        aria-label="Search phrase in Bible…"
        placeholder="Search phrase in Bible…"
        value={query}
        onChange={(event) => onQuery(event.target.value)}
      />
      <BibleIndexProgressNote />
      {hits.length > 0 ? (
        <ul aria-label="Search hits" className="flex flex-col gap-0.5">
          {hits.map((hit) => (
            <li key={`${hit.book}/${hit.chapter}/${hit.verse}`}>
              <button
                type="button"
                className="w-full rounded px-2 py-1 text-left text-sm hover:bg-white/10"
                onClick={() => onPick(hit.reference)}
              >
                <span className="mr-2 font-semibold">
                  {hit.book} {hit.chapter}:{hit.verse}
                </span>
                {hit.text.slice(0, HIT_TEXT_CHARS)}
              </button>
            </li>
          ))}
        </ul>
      ) : (
        <p className="text-sm text-muted-foreground">
          {long
            ? 'No matches yet. Import bible_verses or search in the loaded translation.'
            : 'Type at least two characters to search.'}
        </p>
      )}
    </div>
  );
}
