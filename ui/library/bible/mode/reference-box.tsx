// The typed-reference combobox. Its suggestions follow the text (books, then chapters, then
// verses); Enter and Tab choose the highlighted one and never reach the window's send key.

import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { Button } from '../../../core/kit/button';
import { Input } from '../../../core/kit/input';
import { loadBibleBook } from '../book-loading';
import type { BibleBookFile } from '../book-file';
import {
  bookSuggestions,
  chapterSuggestions,
  suggestionStage,
  verseSuggestions,
  type ReferenceSuggestion,
} from './reference-suggestions';

export const REFERENCE_PLACEHOLDER = 'jn 3 16 · John 3:16-18 · ps 23';

function useChapterFile(translation: string, slug: string | null): BibleBookFile | null {
  const [loaded, setLoaded] = useState<{ key: string; file: BibleBookFile } | null>(null);
  const key = slug === null ? '' : `${translation}/${slug}`;
  useEffect(() => {
    if (slug === null) return;
    let current = true;
    loadBibleBook(translation, slug).then(
      (file) => {
        if (current) setLoaded({ key: `${translation}/${slug}`, file });
      },
      () => {
        if (current) setLoaded({ key: `${translation}/${slug}`, file: [] });
      },
    );
    return () => {
      current = false;
    };
  }, [translation, slug]);
  return loaded !== null && loaded.key === key ? loaded.file : null;
}

export function ReferenceBox({
  value,
  translation,
  recentBooks,
  onChange,
  onPickBook,
}: {
  value: string;
  translation: string;
  recentBooks: readonly string[];
  onChange: (text: string) => void;
  onPickBook: (slug: string) => void;
}) {
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(0);
  const rootRef = useRef<HTMLDivElement>(null);
  const stage = suggestionStage(value, translation);
  const file = useChapterFile(translation, stage.kind === 'verses' ? stage.book.slug : null);

  let suggestions: ReferenceSuggestion[] = [];
  if (stage.kind === 'books') suggestions = bookSuggestions(value, translation, recentBooks);
  else if (stage.kind === 'chapters') suggestions = chapterSuggestions(stage.book, stage.digits);
  else if (stage.kind === 'verses' && file !== null)
    suggestions = verseSuggestions(stage.book, stage.chapter, stage.digits, file, translation);
  const showing = open && stage.kind !== 'none' && suggestions.length > 0;
  const active = Math.min(highlight, Math.max(0, suggestions.length - 1));

  useEffect(() => {
    if (!open) return;
    const outside = (event: PointerEvent) => {
      if (!rootRef.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', outside);
    return () => document.removeEventListener('pointerdown', outside);
  }, [open]);

  const choose = (suggestion: ReferenceSuggestion) => {
    onPickBook(suggestion.bookSlug);
    onChange(suggestion.text);
    setHighlight(0);
    setOpen(suggestion.keepOpen);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') event.stopPropagation();
    if (!showing) {
      if (event.key === 'ArrowDown') setOpen(true);
      return;
    }
    const count = suggestions.length;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      setHighlight((active + (event.key === 'ArrowDown' ? 1 : count - 1)) % count);
    } else if (event.key === 'Enter' || event.key === 'Tab') {
      const chosen = suggestions[active];
      if (chosen !== undefined) {
        event.preventDefault();
        choose(chosen);
      }
    } else if (event.key === 'Escape') {
      event.stopPropagation();
      setOpen(false);
    }
  };

  return (
    <div ref={rootRef} className="relative flex items-center gap-1">
      <Input
        role="combobox"
        aria-label="Bible reference"
        aria-expanded={showing}
        aria-controls="bible-reference-suggestions"
        aria-autocomplete="list"
        autoComplete="off"
        placeholder={REFERENCE_PLACEHOLDER}
        value={value}
        onFocus={() => setOpen(true)}
        onChange={(event) => {
          onChange(event.target.value);
          setHighlight(0);
          setOpen(true);
        }}
        onKeyDown={onKeyDown}
      />
      <Button
        variant="ghost"
        size="sm"
        aria-label="Clear reference"
        disabled={value === ''}
        onClick={() => onChange('')}
      >
        ×
      </Button>
      {showing ? (
        <ul
          id="bible-reference-suggestions"
          role="listbox"
          aria-label="Reference suggestions"
          className="absolute top-full left-0 z-30 mt-1 max-h-80 w-full overflow-auto rounded-md border border-white/15 bg-neutral-900 p-1 shadow-lg"
        >
          {suggestions.map((suggestion, at) => (
            <li
              key={suggestion.key}
              role="option"
              aria-selected={at === active}
              className="flex cursor-pointer justify-between gap-2 rounded px-2 py-1 text-sm aria-selected:bg-white/15"
              onPointerDown={(event) => event.preventDefault()}
              onClick={() => choose(suggestion)}
            >
              <span>{suggestion.label}</span>
              <span className="truncate text-xs text-muted-foreground">{suggestion.detail}</span>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
