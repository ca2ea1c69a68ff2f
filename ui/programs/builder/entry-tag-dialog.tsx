// The setlist tag of one entry (or of every selected entry): a short label
// and one of eight colours. Saving is the caller's; it closes the dialog
// only when the save went through.
import { TagIcon } from 'lucide-react';
import { useId, useState, type FormEvent } from 'react';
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
import { TAG_COLOR_SWATCHES, tagColorHex } from '../list/tag-colors';
import type { EntryTag, EntryTagColor } from '../repository/program-records';

export const TAG_LABEL_MAX_LENGTH = 24;

export function EntryTagDialog({
  open,
  tag,
  pending = false,
  error = '',
  onOpenChange,
  onSave,
}: {
  open: boolean;
  /** The entry's tag; null for a new one. */
  tag: EntryTag | null;
  pending?: boolean;
  error?: string;
  onOpenChange: (open: boolean) => void;
  /** Null clears the tag. */
  onSave: (tag: EntryTag | null) => void;
}) {
  return (
    <Dialog open={open} onOpenChange={(next) => !pending && onOpenChange(next)}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Setlist tag</DialogTitle>
          <DialogDescription>Label this entry — Opening, Praise, Communion.</DialogDescription>
        </DialogHeader>
        {open && (
          <TagForm
            tag={tag}
            pending={pending}
            error={error}
            onCancel={() => onOpenChange(false)}
            onSave={onSave}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

function TagForm({
  tag,
  pending,
  error,
  onCancel,
  onSave,
}: {
  tag: EntryTag | null;
  pending: boolean;
  error: string;
  onCancel: () => void;
  onSave: (tag: EntryTag | null) => void;
}) {
  const [label, setLabel] = useState(tag?.label ?? '');
  const [color, setColor] = useState<EntryTagColor>(tag?.color ?? 'blue');
  const labelId = useId();
  const colorsId = useId();
  const trimmed = label.trim();
  const valid = trimmed.length >= 1 && trimmed.length <= TAG_LABEL_MAX_LENGTH;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (valid && !pending) onSave({ label: trimmed, color });
  };

  return (
    <form onSubmit={submit} className="flex flex-col gap-4">
      <div className="flex flex-col gap-1.5">
        <Label htmlFor={labelId}>Label</Label>
        <Input
          id={labelId}
          value={label}
          maxLength={TAG_LABEL_MAX_LENGTH}
          placeholder="e.g. Opening"
          autoFocus
          onChange={(event) => setLabel(event.target.value)}
        />
      </div>
      <div className="flex flex-col gap-1.5">
        <span id={colorsId} className="text-sm font-medium">
          Color
        </span>
        <div role="radiogroup" aria-labelledby={colorsId} className="flex flex-wrap gap-2">
          {TAG_COLOR_SWATCHES.map((swatch) => (
            <button
              key={swatch.key}
              type="button"
              role="radio"
              aria-checked={color === swatch.key}
              aria-label={swatch.label}
              onClick={() => setColor(swatch.key)}
              className={cn(
                'size-8 rounded-full border-2 outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50',
                color === swatch.key ? 'border-white' : 'border-transparent',
              )}
              style={{ backgroundColor: swatch.hex }}
            />
          ))}
        </div>
      </div>
      {error !== '' && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <DialogFooter>
        {tag !== null && (
          <Button type="button" variant="ghost" disabled={pending} onClick={() => onSave(null)}>
            Clear
          </Button>
        )}
        <Button type="button" variant="outline" disabled={pending} onClick={onCancel}>
          Cancel
        </Button>
        <Button type="submit" pending={pending} disabled={!valid}>
          Save tag
        </Button>
      </DialogFooter>
    </form>
  );
}

/**
 * The tag of an entry as a small button (its colour and label), or an icon
 * button to add one; both open the tag dialog.
 */
export function EntryTagButton({
  title,
  tag,
  size = 'icon-sm',
  disabled = false,
  onSave,
}: {
  title: string;
  tag: EntryTag | null;
  size?: 'icon' | 'icon-sm' | 'icon-xs';
  disabled?: boolean;
  /** Answers whether the save went through; the dialog stays open otherwise. */
  onSave: (tag: EntryTag | null) => Promise<boolean>;
}) {
  const [open, setOpen] = useState(false);
  const [pending, setPending] = useState(false);
  const save = (next: EntryTag | null) => {
    setPending(true);
    void onSave(next)
      .then((ok) => ok && setOpen(false))
      .finally(() => setPending(false));
  };
  return (
    <>
      {tag !== null ? (
        <Button
          variant="outline"
          size="sm"
          aria-label={`Edit tag for ${title}`}
          disabled={disabled}
          onClick={() => setOpen(true)}
        >
          <span
            aria-hidden
            className="size-2 rounded-full"
            style={{ backgroundColor: tagColorHex(tag.color) }}
          />
          {tag.label}
        </Button>
      ) : (
        <Button
          variant="ghost"
          size={size}
          aria-label={`Add tag to ${title}`}
          disabled={disabled}
          onClick={() => setOpen(true)}
        >
          <TagIcon aria-hidden />
        </Button>
      )}
      <EntryTagDialog
        open={open}
        tag={tag}
        pending={pending}
        onOpenChange={setOpen}
        onSave={save}
      />
    </>
  );
}
