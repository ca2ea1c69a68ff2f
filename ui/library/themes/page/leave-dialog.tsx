// Asked when the operator leaves the editor with unsaved changes.
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../../../core/kit';

export function LeaveDialog({
  open,
  title,
  saving,
  onDiscard,
  onKeepEditing,
  onSave,
}: {
  open: boolean;
  title: string;
  saving: boolean;
  onDiscard: () => void;
  onKeepEditing: () => void;
  onSave: () => void;
}) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onKeepEditing()}>
      <DialogContent showCloseButton={false}>
        <DialogHeader>
          <DialogTitle>{`Save changes to ${title}?`}</DialogTitle>
          <DialogDescription>
            You have unsaved changes. Save before leaving, or discard them.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="ghost" disabled={saving} onClick={onDiscard}>
            Discard
          </Button>
          <Button variant="outline" disabled={saving} onClick={onKeepEditing}>
            Keep editing
          </Button>
          <Button pending={saving} onClick={onSave}>
            Save
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
