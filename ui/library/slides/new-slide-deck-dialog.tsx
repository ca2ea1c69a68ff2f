// "New slides" with a template picker: the setlist builder and the slides
// library open it to create a deck from one of the starting layouts.
import { useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import {
  Button,
  cn,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
} from '../../core/kit';
import { SceneView } from '../../present/renderers/scene-view';
import type { SlideDeckItem } from './slide-functions';
import { SLIDE_TEMPLATES, type SlideTemplateId } from './slide-templates';
import { useSlideFunctions } from './use-slide-functions';

export interface NewSlideDeckDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  description?: string;
  submitLabel?: string;
  onCreated: (deck: SlideDeckItem) => void;
}

function messageOf(thrown: unknown): string {
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  return typeof thrown === 'string' && thrown !== '' ? thrown : 'Unable to create slides';
}

export function NewSlideDeckDialog({
  open,
  onOpenChange,
  description = 'Pick a starting layout. You can add slides from any template later.',
  submitLabel = 'Create and edit',
  onCreated,
}: NewSlideDeckDialogProps) {
  const { createSlideDeckFn } = useSlideFunctions();
  const [title, setTitle] = useState('');
  const [template, setTemplate] = useState<SlideTemplateId>('welcome');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const openRef = useRef(open);
  useEffect(() => {
    openRef.current = open;
  }, [open]);
  // Template pictures are drawn once per dialog, not on every keystroke.
  const previews = useMemo(
    () => SLIDE_TEMPLATES.map((entry) => ({ ...entry, preview: entry.scene() })),
    [],
  );
  const chosen = previews.find((entry) => entry.id === template) ?? previews[0]!;

  const changeOpen = (next: boolean) => {
    if (!next) setError(null);
    onOpenChange(next);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setError(null);
    try {
      const typed = title.trim();
      const answer = await createSlideDeckFn({
        data: { title: typed === '' ? chosen.name : typed, template },
      });
      if (openRef.current) {
        setTitle('');
        onCreated(answer.deck);
      }
    } catch (thrown) {
      setError(messageOf(thrown));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent className="sm:max-w-2xl">
        <form onSubmit={(event) => void submit(event)} className="flex flex-col gap-4">
          <DialogHeader>
            <DialogTitle>New slides</DialogTitle>
            <DialogDescription>{description}</DialogDescription>
          </DialogHeader>
          <div className="flex flex-col gap-2">
            <Label htmlFor="new-slides-title">Title</Label>
            <Input
              id="new-slides-title"
              value={title}
              maxLength={200}
              placeholder={chosen.name}
              onChange={(event) => setTitle(event.target.value)}
            />
          </div>
          <div role="group" aria-label="Template" className="grid grid-cols-2 gap-3">
            {previews.map((entry) => (
              <button
                key={entry.id}
                type="button"
                aria-pressed={entry.id === template}
                onClick={() => setTemplate(entry.id)}
                className={cn(
                  'flex flex-col gap-1 rounded-lg border p-2 text-left',
                  entry.id === template ? 'border-primary ring-2 ring-primary/40' : 'border-border',
                )}
              >
                <div className="pointer-events-none overflow-hidden rounded">
                  <SceneView scene={entry.preview} />
                </div>
                <span className="text-sm font-medium">{entry.name}</span>
                <span className="text-xs text-muted-foreground">{entry.description}</span>
              </button>
            ))}
          </div>
          {error !== null && (
            <p role="alert" className="text-sm text-red-400">
              {error}
            </p>
          )}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => changeOpen(false)}>
              Cancel
            </Button>
            <Button type="submit" pending={busy}>
              {submitLabel}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
