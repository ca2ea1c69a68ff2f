// Who holds the keyboard. A screen that listens on the window (the run deck, Bible mode)
// acts on a key only when nothing else holds it: a field being typed in, any open dialog,
// sheet, menu or popup, a control that takes the arrows as its own value. Whatever holds
// the keys keeps them; each screen names the few keys meant to reach it anyway.
//
// The holder is decided as the key press starts, on the window's capture pass. By the
// time the press bubbles back to the window a dialog may already have closed itself on
// it (the dialog library handles Escape on the document, before the window sees it), so
// a later look would find nothing open and let the dialog's Escape act on the screen
// below. Acting on that first pass also keeps the key from a button that merely has the
// focus: a menu trigger would otherwise open its menu again on Space.

/** What may hold the keys instead of the screen listening on the window. */
export type KeyHolder = 'modal' | 'shortcuts' | 'editable' | 'control';

/** Marks the shortcut list, the one dialog that lets "?" through to close it. */
export const SHORTCUT_LIST_ATTR = 'data-shortcut-list';

// One that is only playing its closing animation no longer has the keys.
const OPEN = ':not([data-state="closed"])';
const MODAL_SELECTOR = [
  `[role="dialog"]:not([${SHORTCUT_LIST_ATTR}])${OPEN}`,
  `[role="alertdialog"]${OPEN}`,
  `[role="menu"]${OPEN}`,
].join(', ');

export function isEditableTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  const tag = target.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT';
}

/** Any open dialog, sheet, menu or popup in the document other than the shortcut list. */
export function modalInDocument(doc: Document = document): boolean {
  return doc.querySelector(MODAL_SELECTOR) !== null;
}

export function shortcutListInDocument(doc: Document = document): boolean {
  return doc.querySelector(`[${SHORTCUT_LIST_ATTR}]${OPEN}`) !== null;
}

// Controls whose value moves with the arrows: a slider, a split line, a number spinner.
const ARROW_CONTROL_ROLES = new Set(['slider', 'separator', 'spinbutton']);
const ARROW_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End']);

function takesArrows(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  const role = target.getAttribute('role');
  return role !== null && ARROW_CONTROL_ROLES.has(role);
}

/** What the screen knows beside the document: panels it opened itself. */
export interface KeyHolderContext {
  modalOpen?: boolean;
  shortcutsOpen?: boolean;
}

export function keyHolder(
  event: Pick<KeyboardEvent, 'target'> & { key?: string },
  context: KeyHolderContext = {},
  doc: Document = document,
): KeyHolder | null {
  if (context.modalOpen === true || modalInDocument(doc)) return 'modal';
  if (context.shortcutsOpen === true || shortcutListInDocument(doc)) return 'shortcuts';
  if (isEditableTarget(event.target)) return 'editable';
  if (event.key !== undefined && ARROW_KEYS.has(event.key) && takesArrows(event.target))
    return 'control';
  return null;
}

/** The keys that reach a screen while each holder has the keyboard. */
export type KeysPassingThrough = Record<KeyHolder, (event: KeyboardEvent) => boolean>;

/** True when the key is the screen's: nothing holds it, or its holder lets it through. */
export function keyReachesScreen(
  event: KeyboardEvent,
  holder: KeyHolder | null,
  passing: KeysPassingThrough,
): boolean {
  return holder === null || passing[holder](event);
}

/**
 * Listens for keys on the window's capture pass, so the holder is judged before any
 * dialog, menu or button below has handled the press. Answers the function that stops.
 */
export function listenScreenKeys(onKey: (event: KeyboardEvent) => void): () => void {
  window.addEventListener('keydown', onKey, { capture: true });
  return () => window.removeEventListener('keydown', onKey, { capture: true });
}
