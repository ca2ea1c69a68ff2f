// When the particle loop lets a frame pass without moving or drawing anything: the
// page is hidden, the stage has no size, or the operator is typing. A stage in the
// operator's own window must never compete with text entry.

const NON_TEXT_INPUT_TYPES = new Set([
  'button',
  'checkbox',
  'color',
  'file',
  'hidden',
  'image',
  'radio',
  'range',
  'reset',
  'submit',
]);

/** True while the focused element takes typing or sits inside a dialog's content. */
export function focusTakesTyping(active: Element | null): boolean {
  if (!active) return false;
  const tag = active.tagName;
  if (tag === 'INPUT') {
    const type = (active.getAttribute('type') ?? 'text').toLowerCase();
    if (!NON_TEXT_INPUT_TYPES.has(type)) return true;
  }
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  // isContentEditable is not in every DOM the tests use; the attribute says the same.
  if ((active as HTMLElement).isContentEditable === true) return true;
  if (active.closest('[contenteditable]:not([contenteditable="false"])') !== null) return true;
  return active.closest('[role="dialog"], [role="alertdialog"], dialog') !== null;
}

export function shouldSkipFrame(doc: Document, width: number, height: number): boolean {
  if (doc.visibilityState === 'hidden') return true;
  if (!(width > 0) || !(height > 0)) return true;
  return focusTakesTyping(doc.activeElement);
}
