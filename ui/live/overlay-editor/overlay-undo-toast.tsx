// Offers to take back the last apply for a while; hovering or focusing it
// holds it open so the operator can reach the button.
import { useEffect, useState } from 'react';
import { Button } from '../../core/kit';
import type { OverlayEditor } from './use-overlay-editor';

export const OVERLAY_UNDO_TOAST_MS = 15000;

export function OverlayUndoToast({ editor }: { editor: OverlayEditor }) {
  if (editor.undoSet === null) return null;
  // A new apply starts a fresh toast with its own timer.
  return <UndoToastBody key={editor.undoSet.rev} editor={editor} />;
}

function UndoToastBody({ editor }: { editor: OverlayEditor }) {
  const { undoSet, setUndoSet, undoLast } = editor;
  const [held, setHeld] = useState(false);

  useEffect(() => {
    if (undoSet === null || held) return;
    const timer = window.setTimeout(() => setUndoSet(null), OVERLAY_UNDO_TOAST_MS);
    return () => window.clearTimeout(timer);
  }, [held, setUndoSet, undoSet]);

  return (
    <div
      role="status"
      data-slot="overlay-undo-toast"
      className="fixed right-4 bottom-4 z-50 flex items-center gap-3 rounded-lg border border-border bg-popover px-4 py-3 text-sm shadow-lg"
      onPointerEnter={() => setHeld(true)}
      onPointerLeave={() => setHeld(false)}
      onFocus={() => setHeld(true)}
      onBlur={() => setHeld(false)}
    >
      <span>Overlays updated on screens</span>
      <Button type="button" size="sm" variant="secondary" onClick={() => void undoLast()}>
        Undo
      </Button>
      <Button
        type="button"
        size="sm"
        variant="ghost"
        aria-label="Dismiss"
        onClick={() => setUndoSet(null)}
      >
        ×
      </Button>
    </div>
  );
}
