// Every verse of the parsed reference's chapter. A click picks a verse, a shift-click a
// range from the anchor, a double-click puts the verse on screen at once.

import type { BibleBook } from '../books';
import type { ScriptureReference } from '../scripture-reference';
import { verseListClick } from './verse-range';

export interface ChapterVerse {
  verse: number;
  text: string;
}

export function VerseList({
  book,
  chapter,
  verses,
  selected,
  anchor,
  onSelect,
  onSendNow,
}: {
  book: BibleBook;
  chapter: number;
  verses: readonly ChapterVerse[];
  selected: ScriptureReference;
  anchor: number | null;
  onSelect: (referenceText: string, anchor: number | null) => void;
  onSendNow: (referenceText: string) => void;
}) {
  if (verses.length === 0) return null;
  return (
    <ol aria-label="Chapter verses" className="flex flex-col gap-0.5">
      {verses.map(({ verse, text }) => {
        const inRange = verse >= selected.verseStart && verse <= selected.verseEnd;
        return (
          <li key={verse}>
            <button
              type="button"
              aria-pressed={inRange}
              data-verse={verse}
              className="w-full rounded px-2 py-1 text-left text-sm hover:bg-white/10 aria-pressed:bg-primary/20"
              onClick={(event) => {
                const click = verseListClick(book, chapter, verse, anchor, event.shiftKey);
                onSelect(click.referenceText, click.anchor);
              }}
              onDoubleClick={() =>
                onSendNow(verseListClick(book, chapter, verse, null, false).referenceText)
              }
            >
              <span className="mr-2 font-semibold">{verse}</span>
              {text}
            </button>
          </li>
        );
      })}
    </ol>
  );
}
