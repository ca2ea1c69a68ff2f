// The sheet that turns a Bible passage into a setlist entry: choose a translation, name the
// passage by reference, by grid or by search, check the preview, then add it.

import { useEffect, useRef, useState } from 'react';
import {
  Button,
  Input,
  Label,
  Sheet,
  SheetContent,
  SheetDescription,
  SheetFooter,
  SheetHeader,
  SheetTitle,
} from '../../../core/kit';
import { searchBibleTextFn } from '../bible-search-fn';
import { prepareBibleTextIndex } from '../search';
import { isScriptureError, loadScripturePassage, type ScripturePassage } from '../scripture-lyrics';
import {
  availableBibleTranslations,
  defaultBibleTranslation,
  findBibleTranslation,
} from '../translations';
import { PickerGrid, type GridSelection } from './picker-grid';
import { loadGridPassage, readPickerTranslation, storePickerTranslation } from './picker-passage';
import { PickerPreview } from './picker-preview';
import { PickerSearch, type PickerSearchFn } from './picker-search';

export const PREVIEW_DELAY_MS = 200;
const MODES = [
  ['reference', 'Reference'],
  ['grid', 'Grid'],
  ['search', 'Search'],
] as const;
type PickerMode = (typeof MODES)[number][0];

/** Verses per slide as typed: 1 to 8, anything that is not a number counts as 1. */
export function readVersesPerSlide(text: string): number {
  const value = Number.parseInt(text, 10);
  if (!Number.isFinite(value)) return 1;
  return Math.min(8, Math.max(1, value));
}

export interface ScripturePickerProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onAdd: (passage: ScripturePassage) => void;
  busy: boolean;
  /** The verse search; the window's own index unless given. */
  search?: PickerSearchFn;
}

export function ScripturePicker({ open, onOpenChange, onAdd, busy, search }: ScripturePickerProps) {
  const ownIndex = search === undefined;
  const [translation, setTranslation] = useState(defaultBibleTranslation);
  const [mode, setMode] = useState<PickerMode>('reference');
  const [reference, setReference] = useState('John 3:16');
  const [versesPerSlide, setVersesPerSlide] = useState(2);
  const [preview, setPreview] = useState<ScripturePassage | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [gridLoading, setGridLoading] = useState(false);
  // Only the newest preview request may show its answer.
  const request = useRef(0);

  // Each time the sheet opens it takes up the translation used last.
  const [wasOpen, setWasOpen] = useState(false);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) setTranslation(readPickerTranslation());
  }

  // The window's index is built as the sheet opens, so a search typed a moment later
  // seldom waits for it.
  useEffect(() => {
    if (open && ownIndex) prepareBibleTextIndex();
  }, [open, ownIndex]);

  const showPreview = (text: string, id: string, perSlide: number) => {
    const mine = ++request.current;
    void loadScripturePassage(id, text, { versesPerSlide: perSlide }).then((result) => {
      if (mine !== request.current) return;
      if (isScriptureError(result)) {
        setPreview(null);
        setMessage(result.error);
      } else {
        setPreview(result);
        setMessage(null);
      }
    });
  };

  useEffect(() => {
    if (!open || mode !== 'reference') return;
    const timer = setTimeout(
      () => showPreview(reference, translation, versesPerSlide),
      PREVIEW_DELAY_MS,
    );
    return () => clearTimeout(timer);
  }, [open, mode, reference, translation, versesPerSlide]);

  const chooseTranslation = (id: string) => {
    setTranslation(id);
    storePickerTranslation(id);
  };

  const loadGrid = (selection: GridSelection) => {
    const mine = ++request.current;
    setGridLoading(true);
    void loadGridPassage({ ...selection, translation, versesPerSlide }).then((result) => {
      setGridLoading(false);
      if (mine !== request.current) return;
      if ('error' in result) {
        setMessage(result.error);
        return;
      }
      setPreview(result.passage);
      setMessage(null);
      setReference(result.passage.reference);
      setMode('reference');
    });
  };

  const credits = findBibleTranslation(translation)?.credits;

  return (
    <Sheet open={open} onOpenChange={onOpenChange}>
      <SheetContent side="right" className="flex w-full flex-col gap-4 overflow-y-auto sm:max-w-md">
        <SheetHeader>
          <SheetTitle>Scripture</SheetTitle>
          <SheetDescription>
            Pick a translation, enter a reference, and preview before you add it to the setlist.
          </SheetDescription>
        </SheetHeader>

        <div className="flex flex-col gap-4 px-4">
          <div className="flex flex-col gap-1.5">
            <Label htmlFor="scripture-translation">Translation</Label>
            <select
              id="scripture-translation"
              className="h-9 w-full rounded-md border border-input bg-transparent px-2 text-sm text-foreground"
              value={translation}
              onChange={(event) => chooseTranslation(event.target.value)}
            >
              {availableBibleTranslations().map((entry) => (
                <option key={entry.abbr} value={entry.abbr}>
                  {entry.label}
                </option>
              ))}
            </select>
            {credits !== undefined && <p className="text-xs text-muted-foreground">{credits}</p>}
          </div>

          <div className="flex gap-2" role="group" aria-label="Mode">
            {MODES.map(([id, label]) => (
              <Button
                key={id}
                size="sm"
                variant={mode === id ? 'default' : 'outline'}
                aria-pressed={mode === id}
                onClick={() => setMode(id)}
              >
                {label}
              </Button>
            ))}
          </div>

          {mode === 'reference' && (
            <div className="flex flex-col gap-3">
              <div className="flex flex-col gap-1.5">
                <Label htmlFor="scripture-reference">Reference</Label>
                <div className="flex gap-2">
                  <Input
                    id="scripture-reference"
                    placeholder="John 3:16-18"
                    value={reference}
                    onChange={(event) => setReference(event.target.value)}
                    onKeyDown={(event) => {
                      if (event.key === 'Enter') {
                        event.preventDefault();
                        showPreview(reference, translation, versesPerSlide);
                      }
                    }}
                  />
                  <Button
                    variant="secondary"
                    onClick={() => showPreview(reference, translation, versesPerSlide)}
                  >
                    Preview
                  </Button>
                </div>
              </div>
              <div className="flex flex-col gap-1.5">
                <Label htmlFor="scripture-verses-per-slide">Verses per slide</Label>
                <Input
                  id="scripture-verses-per-slide"
                  type="number"
                  min={1}
                  max={8}
                  value={versesPerSlide}
                  onChange={(event) => setVersesPerSlide(readVersesPerSlide(event.target.value))}
                />
              </div>
            </div>
          )}
          {mode === 'grid' && <PickerGrid onLoad={loadGrid} loading={gridLoading} />}
          {mode === 'search' && (
            <PickerSearch
              translation={translation}
              search={search ?? searchBibleTextFn}
              onChoose={(hit) => {
                setReference(hit.reference);
                setMode('reference');
                showPreview(hit.reference, translation, versesPerSlide);
              }}
            />
          )}

          {message !== null && (
            <p role="status" className="text-sm text-amber-400">
              {message}
            </p>
          )}
          {preview !== null && <PickerPreview passage={preview} />}
        </div>

        <SheetFooter className="mt-auto">
          <Button
            disabled={preview === null || busy}
            pending={busy}
            onClick={() => {
              if (preview !== null) onAdd(preview);
            }}
          >
            Add to program
          </Button>
        </SheetFooter>
      </SheetContent>
    </Sheet>
  );
}
