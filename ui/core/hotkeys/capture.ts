// Turning a key press into a combination text, and the capture of one
// binding on the settings page.

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

const MODIFIER_KEYS = new Set(['Control', 'Meta', 'Alt', 'Shift']);

// The combination a press makes, or null while it is not one yet (a modifier
// alone) or never can be (Escape and Tab keep their jobs of leaving and
// moving focus).
export function captureHotkey(event: KeyPress): string | null {
  if (event.key === 'Escape' || event.key === 'Tab') return null;
  const parts: string[] = [];
  if (event.ctrlKey) parts.push('Ctrl');
  if (event.metaKey) parts.push('Cmd');
  if (event.altKey) parts.push('Alt');
  if (event.shiftKey) parts.push('Shift');
  if (MODIFIER_KEYS.has(event.key)) return null;
  if (event.key === ' ') parts.push('Space');
  else if ([...event.key].length === 1) parts.push(event.key.toUpperCase());
  else parts.push(event.key);
  return parts.join('+');
}

// Takes every key press on the window first, before the page's own handlers,
// until a combination is made (onDone with it) or Escape is pressed (onDone
// with null). A modifier alone or Tab keeps the capture going. The answer
// stops the capture early without calling onDone.
export function startHotkeyCapture(
  onDone: (combination: string | null) => void,
  target: Window = window,
): () => void {
  let active = true;
  const stop = () => {
    if (!active) return;
    active = false;
    target.removeEventListener('keydown', onKeyDown, true);
  };
  function onKeyDown(event: KeyboardEvent) {
    event.preventDefault();
    event.stopImmediatePropagation();
    const combination = captureHotkey(event);
    if (combination !== null) {
      stop();
      onDone(combination);
    } else if (event.key === 'Escape') {
      stop();
      onDone(null);
    }
  }
  target.addEventListener('keydown', onKeyDown, true);
  return stop;
}
