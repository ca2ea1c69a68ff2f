// The question before a bulk removal; it cannot be closed while the removal runs.
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../../core/kit';
import { removeQuestion } from './builder-model';

export function RemoveEntriesDialog({
  titles,
  open,
  pending,
  error,
  onOpenChange,
  onConfirm,
}: {
  titles: readonly string[];
  open: boolean;
  pending: boolean;
  error: string;
  onOpenChange: (open: boolean) => void;
  onConfirm: () => void;
}) {
  const count = titles.length;
  return (
    <Dialog open={open} onOpenChange={(next) => !pending && onOpenChange(next)}>
      <DialogContent showCloseButton={!pending}>
        <DialogHeader>
          <DialogTitle>{removeQuestion(count)}</DialogTitle>
          <DialogDescription>
            Songs and media stay in your library. You can undo right after.
          </DialogDescription>
        </DialogHeader>
        <ul className="list-disc pl-5 text-sm">
          {titles.slice(0, 5).map((title, index) => (
            <li key={index}>{title}</li>
          ))}
          {count > 5 && <li>and {count - 5} more</li>}
        </ul>
        {error !== '' && (
          <p role="alert" className="text-sm text-destructive">
            {error}
          </p>
        )}
        <DialogFooter>
          <Button
            variant="outline"
            autoFocus
            disabled={pending}
            onClick={() => onOpenChange(false)}
          >
            Cancel
          </Button>
          <Button variant="destructive" disabled={pending} onClick={onConfirm}>
            {pending ? 'Removing...' : `Remove ${count}`}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
