// Grid mode: pick book, chapter and verses from lists instead of typing them.

import { useState } from 'react';
import { Button, Input, Label } from '../../../core/kit';
import { BIBLE_BOOKS, findBibleBook } from '../books';

export interface GridSelection {
  slug: string;
  chapter: number;
  verseFrom: number;
  verseTo: number;
}

function wholeAtLeast(text: string, least: number): number {
  const value = Number.parseInt(text, 10);
  return Number.isFinite(value) && value >= least ? value : least;
}

const selectClass =
  'h-9 w-full rounded-md border border-input bg-transparent px-2 text-sm text-foreground';

export function PickerGrid({
  onLoad,
  loading,
}: {
  onLoad: (selection: GridSelection) => void;
  loading: boolean;
}) {
  const [slug, setSlug] = useState('jhn');
  const [chapter, setChapter] = useState(3);
  const [verseFrom, setVerseFrom] = useState(16);
  const [verseTo, setVerseTo] = useState(16);
  const chapters = findBibleBook(slug)?.chapters ?? 1;

  return (
    <div className="grid grid-cols-2 gap-3">
      <div className="col-span-2 flex flex-col gap-1.5">
        <Label htmlFor="scripture-grid-book">Book</Label>
        <select
          id="scripture-grid-book"
          className={selectClass}
          value={slug}
          onChange={(event) => {
            const book = findBibleBook(event.target.value);
            setSlug(event.target.value);
            if (book !== null && chapter > book.chapters) setChapter(1);
          }}
        >
          {BIBLE_BOOKS.map((book) => (
            <option key={book.slug} value={book.slug}>
              {book.name}
            </option>
          ))}
        </select>
      </div>
      <div className="col-span-2 flex flex-col gap-1.5">
        <Label htmlFor="scripture-grid-chapter">Chapter</Label>
        <select
          id="scripture-grid-chapter"
          className={selectClass}
          value={chapter}
          onChange={(event) => setChapter(Number(event.target.value))}
        >
          {Array.from({ length: chapters }, (_, at) => (
            <option key={at + 1} value={at + 1}>
              {at + 1}
            </option>
          ))}
        </select>
      </div>
      <div className="flex flex-col gap-1.5">
        <Label htmlFor="scripture-grid-from">Verse from</Label>
        <Input
          id="scripture-grid-from"
          type="number"
          min={1}
          value={verseFrom}
          onChange={(event) => {
            const from = wholeAtLeast(event.target.value, 1);
            setVerseFrom(from);
            if (verseTo < from) setVerseTo(from);
          }}
        />
      </div>
      <div className="flex flex-col gap-1.5">
        <Label htmlFor="scripture-grid-to">Verse to</Label>
        <Input
          id="scripture-grid-to"
          type="number"
          min={verseFrom}
          value={verseTo}
          onChange={(event) => setVerseTo(wholeAtLeast(event.target.value, verseFrom))}
        />
      </div>
      <Button
        className="col-span-2"
        variant="secondary"
        pending={loading}
        onClick={() => onLoad({ slug, chapter, verseFrom, verseTo })}
      >
        Load passage
      </Button>
    </div>
  );
}
