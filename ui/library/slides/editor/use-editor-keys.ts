// The slide-deck editor's keys and paste, heard on the whole window: save,
// undo and redo, copy and paste of an item, duplicate and delete, Enter to
// edit a text, arrows to nudge the item in hand or, with none, to change the
// slide. Pasted picture files go to the uploads. A field or an open popup
// keeps its keys (only Ctrl+S reaches past a field).
import { useEffect, useRef } from 'react';
import type { SceneElement } from '../scene-types';
import type { SlideDeckState } from './use-slide-deck';

function inPopup(): boolean {
  return document.querySelector('[role="dialog"], [role="menu"], [role="listbox"]') !== null;
}

// A slider thumb takes arrows, Home, End and the page keys itself, so they must not
// also nudge the selected item or change the slide.
function inField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target.isContentEditable ||
    ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName) ||
    target.getAttribute('role') === 'slider'
  );
}

export function useEditorKeys(editor: SlideDeckState): void {
  // The listeners stay for the editor's life and read the editor as it was
  // last drawn.
  const latest = useRef(editor);
  useEffect(() => {
    latest.current = editor;
  });
  const clipboard = useRef<SceneElement | null>(null);
  const pasteCount = useRef(0);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const mod = event.ctrlKey || event.metaKey;
      const key = event.key.toLowerCase();
      const now = latest.current;
      if (mod && key === 's') {
        if (inPopup()) return;
        event.preventDefault();
        void now.save();
        return;
      }
      if (inPopup() || inField(event.target)) return;
      const item = now.selected;
      if (mod && key === 'z') {
        event.preventDefault();
        if (event.shiftKey) now.redo();
        else now.undo();
      } else if (mod && key === 'y') {
        event.preventDefault();
        now.redo();
      } else if (mod && key === 'd') {
        event.preventDefault();
        document.getElementById('slide-duplicate')?.click();
      } else if (mod && key === 'c') {
        if (item !== null) {
          clipboard.current = item;
          pasteCount.current = 0;
        }
      } else if (event.key === 'Escape') {
        now.setSelectedId(null);
      } else if ((event.key === 'Delete' || event.key === 'Backspace') && item !== null) {
        event.preventDefault();
        document.getElementById('slide-delete-item')?.click();
      } else if (event.key === 'Enter' && item?.type === 'text') {
        event.preventDefault();
        now.setEditingId(item.id);
      } else if (event.key.startsWith('Arrow') && item !== null) {
        event.preventDefault();
        const step = event.shiftKey ? 5 : 0.5;
        const dx = event.key === 'ArrowLeft' ? -step : event.key === 'ArrowRight' ? step : 0;
        const dy = event.key === 'ArrowUp' ? -step : event.key === 'ArrowDown' ? step : 0;
        now.nudgeItem(item.id, dx, dy);
      } else if (item === null && (event.key === 'ArrowDown' || event.key === 'PageDown')) {
        event.preventDefault();
        now.nextSlide();
      } else if (item === null && (event.key === 'ArrowUp' || event.key === 'PageUp')) {
        event.preventDefault();
        now.previousSlide();
      }
    };
    const onPaste = (event: ClipboardEvent) => {
      if (inPopup() || inField(event.target)) return;
      const files = Array.from(event.clipboardData?.files ?? []);
      if (files.length > 0) {
        event.preventDefault();
        void latest.current.pictures.uploadFiles(files, null);
        return;
      }
      const copied = clipboard.current;
      if (copied === null) return;
      event.preventDefault();
      pasteCount.current += 1;
      latest.current.addCopy(copied, 2 * pasteCount.current);
    };
    window.addEventListener('keydown', onKey);
    window.addEventListener('paste', onPaste);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('paste', onPaste);
    };
  }, []);
}
