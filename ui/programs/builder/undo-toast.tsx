// The note after a bulk removal: "Undo" for 15 seconds. The bar shrinks as
// the time runs; while the pointer is over the note or it holds the focus,
// the time stops, and it starts again from the full 15 s on release.
import { XIcon } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../../core/kit';
import './undo-toast.css';

export const UNDO_WINDOW_MS = 15_000;

export function UndoToast({
  message,
  pending = false,
  onUndo,
  onDismiss,
  focusUndo = false,
}: {
  message: string;
  pending?: boolean;
  onUndo: () => void;
  /** Called when the time ran out unheld or on "Dismiss". */
  onDismiss: () => void;
  focusUndo?: boolean;
}) {
  const [hovered, setHovered] = useState(false);
  const [focused, setFocused] = useState(false);
  // Each release starts a new countdown (and a new bar).
  const [round, setRound] = useState(0);
  const held = hovered || focused || pending;
  const undoButton = useRef<HTMLButtonElement>(null);
  const dismiss = useRef(onDismiss);
  useEffect(() => {
    dismiss.current = onDismiss;
  });

  useEffect(() => {
    if (focusUndo) undoButton.current?.focus();
  }, [focusUndo]);

  useEffect(() => {
    if (held) return;
    const timer = setTimeout(() => dismiss.current(), UNDO_WINDOW_MS);
    return () => clearTimeout(timer);
  }, [held, round]);

  const release = () => setRound((count) => count + 1);

  return (
    <div
      role="status"
      data-held={held || undefined}
      onPointerEnter={() => setHovered(true)}
      onPointerLeave={() => {
        setHovered(false);
        release();
      }}
      onFocus={() => setFocused(true)}
      onBlur={(event) => {
        if (event.currentTarget.contains(event.relatedTarget)) return;
        setFocused(false);
        release();
      }}
      className="relative flex items-center gap-3 overflow-hidden rounded-lg border bg-popover px-4 py-3 text-sm shadow-lg"
    >
      <span className="flex-1">{message}</span>
      <Button ref={undoButton} size="sm" variant="outline" pending={pending} onClick={onUndo}>
        Undo
      </Button>
      <Button size="icon-sm" variant="ghost" aria-label="Dismiss" onClick={onDismiss}>
        <XIcon aria-hidden />
      </Button>
      {!held && (
        <span
          key={round}
          aria-hidden
          data-slot="undo-countdown"
          className="quarn-undo-countdown absolute bottom-0 left-0 h-[3px] w-full origin-left bg-app-green"
        />
      )}
    </div>
  );
}
