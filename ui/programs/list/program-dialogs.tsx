// The three dialogs of the programs list. Each keeps its button busy while the
// page's change runs and stays open when the change fails.
import { useState, type FormEvent } from 'react';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  LimitedInput,
} from '../../core/kit';

export const PROGRAM_TITLE_MAX_LENGTH = 200;

export interface NewProgramFields {
  title: string;
  scheduledOn: string;
}

export const EMPTY_NEW_PROGRAM: NewProgramFields = { title: '', scheduledOn: '' };

export function NewProgramDialog({
  open,
  fields,
  onFieldsChange,
  busy,
  error = '',
  onOpenChange,
  onCreate,
}: {
  open: boolean;
  fields: NewProgramFields;
  onFieldsChange: (fields: NewProgramFields) => void;
  busy: boolean;
  /** Why the last create failed; shown in the dialog, which covers the page's own line. */
  error?: string;
  onOpenChange: (open: boolean) => void;
  onCreate: () => void;
}) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onCreate();
  };
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <form onSubmit={submit} className="grid gap-4">
          <DialogHeader>
            <DialogTitle>New program</DialogTitle>
            <DialogDescription className="sr-only">
              Name the program and, if you like, the day it runs.
            </DialogDescription>
          </DialogHeader>
          <div className="grid gap-2">
            <Label htmlFor="new-program-title">Title</Label>
            <LimitedInput
              id="new-program-title"
              required
              limit={PROGRAM_TITLE_MAX_LENGTH}
              value={fields.title}
              onChange={(event) => {
                onFieldsChange({ ...fields, title: event.target.value });
              }}
            />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="new-program-date">Run date (optional)</Label>
            <Input
              id="new-program-date"
              type="date"
              value={fields.scheduledOn}
              onChange={(event) => onFieldsChange({ ...fields, scheduledOn: event.target.value })}
            />
          </div>
          {error !== '' && (
            <p role="alert" className="text-sm text-destructive">
              {error}
            </p>
          )}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" pending={busy}>
              Create
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}

export function RenameProgramDialog({
  currentTitle,
  busy,
  onCancel,
  onSave,
}: {
  /** The title the field starts with; the dialog is open while it is not null. */
  currentTitle: string | null;
  busy: boolean;
  onCancel: () => void;
  onSave: (title: string) => void;
}) {
  return (
    <Dialog open={currentTitle !== null} onOpenChange={(open) => !open && onCancel()}>
      <DialogContent>
        {currentTitle !== null && (
          <RenameForm initial={currentTitle} busy={busy} onCancel={onCancel} onSave={onSave} />
        )}
      </DialogContent>
    </Dialog>
  );
}

function RenameForm({
  initial,
  busy,
  onCancel,
  onSave,
}: {
  initial: string;
  busy: boolean;
  onCancel: () => void;
  onSave: (title: string) => void;
}) {
  const [title, setTitle] = useState(initial);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSave(title);
  };
  return (
    <form onSubmit={submit} className="grid gap-4">
      <DialogHeader>
        <DialogTitle>Rename program</DialogTitle>
        <DialogDescription className="sr-only">Give the program a new title.</DialogDescription>
      </DialogHeader>
      <div className="grid gap-2">
        <Label htmlFor="rename-program-title">Title</Label>
        <LimitedInput
          id="rename-program-title"
          required
          limit={PROGRAM_TITLE_MAX_LENGTH}
          value={title}
          onChange={(event) => {
            setTitle(event.target.value);
          }}
        />
      </div>
      <DialogFooter>
        <Button type="button" variant="outline" onClick={onCancel}>
          Cancel
        </Button>
        <Button type="submit" pending={busy}>
          Save
        </Button>
      </DialogFooter>
    </form>
  );
}

export function DeleteProgramDialog({
  title,
  busy,
  onCancel,
  onDelete,
}: {
  /** The program's title; the dialog is open while it is not null. */
  title: string | null;
  busy: boolean;
  onCancel: () => void;
  onDelete: () => void;
}) {
  return (
    <Dialog open={title !== null} onOpenChange={(open) => !open && onCancel()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{`Delete ${title ?? ''}?`}</DialogTitle>
          <DialogDescription>
            This removes the setlist from this computer. Songs in your library stay saved.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button type="button" variant="outline" onClick={onCancel}>
            Cancel
          </Button>
          <Button type="button" variant="destructive" pending={busy} onClick={onDelete}>
            Delete
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
