// Left and Right step through the preview's slides while the split editor is
// shown, but never steal the keys from typing, a menu or another dialog.
import { useEffect, useRef, type RefObject } from 'react';

interface SlideArrowKeys {
  enabled: boolean;
  /** The editor; a dialog that holds it is not "another" dialog. */
  container: RefObject<HTMLElement | null>;
  onStep: (step: -1 | 1) => void;
}

function keepsArrowKeys(target: EventTarget | null, container: HTMLElement | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target.closest('input, textarea, select, [contenteditable=""], [contenteditable="true"]'))
    return true;
  if (target.closest('[role="menu"], [role="listbox"]')) return true;
  const dialog = target.closest('[role="dialog"], [role="alertdialog"]');
  return dialog !== null && (container === null || !dialog.contains(container));
}

export function useSlideArrowKeys({ enabled, container, onStep }: SlideArrowKeys): void {
  const step = useRef(onStep);
  useEffect(() => {
    step.current = onStep;
  });
  useEffect(() => {
    if (!enabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
      if (event.ctrlKey || event.metaKey || event.altKey || event.defaultPrevented) return;
      if (keepsArrowKeys(event.target, container.current)) return;
      event.preventDefault();
      step.current(event.key === 'ArrowLeft' ? -1 : 1);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [enabled, container]);
}
