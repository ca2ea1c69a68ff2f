// The online lyrics lookup: a combobox that searches the host's lyrics service
// and offers the matches, with "Add song manually" as the way on whenever the
// search cannot help.
import { SearchIcon } from 'lucide-react';
import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { Button } from '../../../core/kit/button';
import { Input } from '../../../core/kit/input';
import {
  isLyricsMatch,
  LYRICS_LOOKUP_MIN_CHARS,
  lyricsSearchMessage,
  searchLyricsOnline,
  type LyricsSearch,
  type LyricsSearchResult,
} from './lyrics-search';

export interface LyricsLookupProps {
  disabled?: boolean;
  onUse: (result: LyricsSearchResult) => void;
  onManual: (query: string) => void;
  /** The search to run; the host's lyrics search unless given. */
  search?: LyricsSearch;
}

export function LyricsLookup({
  disabled = false,
  onUse,
  onManual,
  search = searchLyricsOnline,
}: LyricsLookupProps) {
  const listId = useId();
  const [query, setQuery] = useState('');
  const [results, setResults] = useState<LyricsSearchResult[] | null>(null);
  const [active, setActive] = useState(0);
  const [searching, setSearching] = useState(false);
  const [error, setError] = useState('');
  const request = useRef(0);
  const mounted = useRef(true);
  const listRef = useRef<HTMLUListElement>(null);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const trimmed = query.trim();
  const searchable = trimmed.length >= LYRICS_LOOKUP_MIN_CHARS;

  const runSearch = async () => {
    if (!searchable || searching) return;
    const ticket = ++request.current;
    setSearching(true);
    setError('');
    try {
      const answer = await search({ title: trimmed, artist: '' });
      if (!mounted.current || ticket !== request.current) return;
      setResults(Array.isArray(answer) ? answer.filter(isLyricsMatch) : []);
      setActive(0);
    } catch (thrown) {
      if (!mounted.current || ticket !== request.current) return;
      setError(lyricsSearchMessage(thrown));
      setResults(null);
    } finally {
      if (mounted.current && ticket === request.current) setSearching(false);
    }
  };

  const pick = (result: LyricsSearchResult | undefined) => {
    if (isLyricsMatch(result)) onUse(result);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const count = results?.length ?? 0;
    if ((event.key === 'ArrowDown' || event.key === 'ArrowUp') && count > 0) {
      event.preventDefault();
      const next = (active + (event.key === 'ArrowDown' ? 1 : -1) + count) % count;
      setActive(next);
      listRef.current?.children[next]?.scrollIntoView?.({ block: 'nearest' });
    } else if (event.key === 'Enter') {
      event.preventDefault();
      const current = results?.[active];
      if (isLyricsMatch(current)) pick(current);
      else void runSearch();
    }
  };

  const manual = (
    <Button type="button" variant="link" size="sm" onClick={() => onManual(trimmed)}>
      Add song manually
    </Button>
  );
  const optionId = (index: number) => `${listId}-option-${index}`;
  const hasResults = results !== null && results.length > 0;

  return (
    <div className="flex flex-col gap-3">
      <div className="flex gap-2">
        <Input
          role="combobox"
          aria-label="Search songs"
          aria-controls={listId}
          aria-expanded={hasResults}
          aria-activedescendant={hasResults ? optionId(active) : undefined}
          aria-autocomplete="list"
          maxLength={200}
          placeholder="Search title or artist"
          value={query}
          disabled={disabled}
          onChange={(event) => setQuery(event.target.value)}
          onKeyDown={onKeyDown}
        />
        <Button
          type="button"
          variant="outline"
          pending={searching}
          disabled={disabled || !searchable}
          onClick={() => void runSearch()}
        >
          <SearchIcon aria-hidden />
          Search
        </Button>
      </div>
      {error !== '' && (
        <div className="flex flex-col items-start gap-1">
          <p role="alert" className="text-sm text-destructive">
            {error}
          </p>
          {searchable && manual}
        </div>
      )}
      {searching && results === null && error === '' && (
        <ul aria-label="Searching for lyrics" className="flex flex-col gap-2">
          {[0, 1, 2].map((row) => (
            <li key={row} className="h-10 animate-pulse rounded-md bg-muted" />
          ))}
        </ul>
      )}
      {results !== null && error === '' && (
        <div className="flex flex-col gap-2">
          <h3 className="text-sm font-medium">Results</h3>
          {results.length === 0 ? (
            <div className="flex flex-col items-start gap-1">
              <p role="status" className="text-sm text-muted-foreground">
                No matches for "{trimmed}".
              </p>
              {manual}
            </div>
          ) : (
            <ul
              id={listId}
              ref={listRef}
              role="listbox"
              aria-label="Matching songs"
              className="flex max-h-80 flex-col overflow-y-auto rounded-md border"
            >
              {results.map((result, index) => (
                <li
                  key={`${result.id}-${index}`}
                  id={optionId(index)}
                  role="option"
                  aria-selected={index === active}
                  className="cursor-pointer px-3 py-2 text-sm aria-selected:bg-accent"
                  onPointerEnter={() => setActive(index)}
                  onClick={() => pick(result)}
                >
                  <span className="font-semibold">{result.title}</span> · {result.artist}
                  {result.album !== null && (
                    <span className="block text-xs text-muted-foreground">{result.album}</span>
                  )}
                </li>
              ))}
            </ul>
          )}
          {results.length > 0 && trimmed !== '' && manual}
        </div>
      )}
    </div>
  );
}
