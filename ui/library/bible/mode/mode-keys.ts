// Bible mode's window keys under the one key rule: whatever holds the keys keeps them.
// Inside Bible mode's own text fields only Escape and Ctrl+F still reach it; a dialog,
// menu, sheet or popup over it keeps every key, the shortcut list all but "?".
import {
  keyHolder,
  keyReachesScreen,
  type KeysPassingThrough,
} from '../../../core/hotkeys/key-holder';

type KeyLike = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey'>;

export function isFindKey(event: KeyLike): boolean {
  return (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'f';
}

const PASSING: KeysPassingThrough = {
  modal: () => false,
  shortcuts: (event) => event.key === '?',
  editable: (event) => event.key === 'Escape' || isFindKey(event),
  control: () => false,
};

/** True when the press is Bible mode's to act on. */
export function bibleModeHasKey(event: KeyboardEvent): boolean {
  return keyReachesScreen(event, keyHolder(event), PASSING);
}

// Every key Bible mode gives a meaning of its own. The deck steps the live passage on
// its next and previous keys while Bible mode is open, but never on one of these.
const OWN_KEYS = new Set(['F5', 'F7', 'Enter', '.', 'r', 'R', '*', '?', 'b', 'B', 'Escape']);
const ARMED_KEYS = new Set(['1', '2', '3']);

export function isBibleModeKey(event: KeyLike): boolean {
  if (isFindKey(event)) return true;
  if (event.key === 'ArrowLeft' && event.altKey) return true;
  return OWN_KEYS.has(event.key) || ARMED_KEYS.has(event.key) || event.key === 'Backspace';
}

/** Marks Bible mode's screen while it shows. */
export const BIBLE_MODE_SCREEN = 'bible-mode';

export function bibleModeInDocument(doc: Document = document): boolean {
  return doc.querySelector(`[data-screen="${BIBLE_MODE_SCREEN}"]`) !== null;
}
