// Picks an image from the media library for a new image overlay. Only images
// the screens can load (a display address) and the draft can store (a path)
// are offered.
import { useEffect, useMemo, useState } from 'react';
import { useRepositories } from '../repositories';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
} from '../../core/kit';
import type { MediaItem } from '../../library/media/media-repository';
import type { OverlayImageChoice } from '../overlays';

export interface ImageOverlayPickerProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onChoose: (choice: OverlayImageChoice) => void;
}

/** The media library's images that can become overlays. */
export function overlayImageChoices(media: readonly MediaItem[]): OverlayImageChoice[] {
  const choices: OverlayImageChoice[] = [];
  for (const item of media) {
    if (item.kind !== 'image') continue;
    const file = item.slides[0];
    if (!file || file.src === '' || file.path === '') continue;
    choices.push({ mediaId: item.id, title: item.title, src: file.src, path: file.path });
  }
  return choices;
}

export function filterImageChoices(
  choices: readonly OverlayImageChoice[],
  search: string,
): OverlayImageChoice[] {
  const wanted = search.trim().toLowerCase();
  if (wanted === '') return [...choices];
  return choices.filter((choice) => choice.title.toLowerCase().includes(wanted));
}

export function ImageOverlayPicker({ open, onOpenChange, onChoose }: ImageOverlayPickerProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Add image overlay</DialogTitle>
          <DialogDescription>
            JPEG, PNG, WebP, or GIF from your Media library (8 MB max).
          </DialogDescription>
        </DialogHeader>
        {open ? <PickerBody onClose={() => onOpenChange(false)} onChoose={onChoose} /> : null}
      </DialogContent>
    </Dialog>
  );
}

/** Mounted each time the picker opens, so every opening lists the library afresh. */
function PickerBody({
  onClose,
  onChoose,
}: {
  onClose: () => void;
  onChoose: (choice: OverlayImageChoice) => void;
}) {
  const { media } = useRepositories();
  const [choices, setChoices] = useState<OverlayImageChoice[] | null>(null);
  const [search, setSearch] = useState('');
  const [chosenId, setChosenId] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    media.list().then(
      (list) => {
        if (live) setChoices(overlayImageChoices(list));
      },
      (error: unknown) => {
        if (!live) return;
        console.error('Unable to list media for overlays:', error);
        setChoices([]);
      },
    );
    return () => {
      live = false;
    };
  }, [media]);

  const shown = useMemo(() => filterImageChoices(choices ?? [], search), [choices, search]);
  const chosen = choices?.find((choice) => choice.mediaId === chosenId) ?? null;

  return (
    <>
      <Input
        aria-label="Search media"
        placeholder="Search media"
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      {choices === null ? (
        <p className="text-sm text-muted-foreground">Loading…</p>
      ) : (
        <div className="grid max-h-80 grid-cols-3 gap-2 overflow-y-auto">
          {shown.map((choice) => (
            <button
              key={choice.mediaId}
              type="button"
              aria-pressed={choice.mediaId === chosenId}
              title={choice.title}
              aria-label={choice.title}
              className="overflow-hidden rounded-md border border-border aria-pressed:border-primary aria-pressed:ring-2 aria-pressed:ring-primary"
              onClick={() => setChosenId(choice.mediaId)}
            >
              <img
                src={choice.src}
                alt={choice.title}
                className="aspect-video w-full object-cover"
              />
              <span className="block truncate px-1 py-0.5 text-xs">{choice.title}</span>
            </button>
          ))}
        </div>
      )}
      <DialogFooter>
        <Button type="button" variant="ghost" onClick={onClose}>
          Cancel
        </Button>
        <Button
          type="button"
          disabled={chosen === null || chosen.src === '' || chosen.path === ''}
          onClick={() => {
            if (chosen === null) return;
            onChoose(chosen);
            onClose();
          }}
        >
          Add to draft
        </Button>
      </DialogFooter>
    </>
  );
}
