// Asks before emptying the draft; the screens are not touched either way.
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../../core/kit';
import type { OverlayEditor } from './use-overlay-editor';

export function OverlayClearDialog({ editor }: { editor: OverlayEditor }) {
  return (
    <Dialog open={editor.clearOpen} onOpenChange={editor.setClearOpen}>
      <DialogContent showCloseButton={false}>
        <DialogHeader>
          <DialogTitle>Clear all draft overlays?</DialogTitle>
          <DialogDescription>
            This removes every overlay from the draft. Screens stay unchanged until you apply.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button type="button" variant="ghost" onClick={() => editor.setClearOpen(false)}>
            Cancel
          </Button>
          <Button type="button" variant="destructive" onClick={editor.clearDraft}>
            Clear all
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
