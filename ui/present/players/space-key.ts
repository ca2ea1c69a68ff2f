// Whether a press of the space key is the player's to take. Typing, menus and sheets keep
// their own space: a player in the background must never swallow it.

const OWN_SPACE_SELECTOR = [
  '[role="dialog"]',
  '[data-slot="sheet-content"]',
  '[role="menu"]',
  '[role="listbox"]',
  '[data-slot="dropdown-menu-content"]',
].join(',');

const TYPING_TAGS: ReadonlySet<string> = new Set(['INPUT', 'TEXTAREA', 'SELECT']);

export function isPlayerSpace(event: Pick<KeyboardEvent, 'key' | 'code' | 'target'>): boolean {
  if (event.key !== ' ' && event.code !== 'Space') return false;
  const target = event.target;
  if (!(target instanceof Element)) return true;
  if (TYPING_TAGS.has(target.tagName)) return false;
  if (target instanceof HTMLElement && target.isContentEditable) return false;
  if (target.closest('[contenteditable=""], [contenteditable="true"]')) return false;
  return target.closest(OWN_SPACE_SELECTOR) === null;
}
