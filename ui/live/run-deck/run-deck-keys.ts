// The run deck's keys: which key does what, and one rule for when the deck
// leaves keys alone. Whatever has the keys (a field being typed in, any open
// dialog, sheet or menu, Bible mode) keeps them; the few keys meant to reach
// the deck anyway are named in KEYS_PASSING_THROUGH.
//
// The operator's own bindings of next, previous and blackout that use no
// modifier are not registered with the system (they would take the key from
// every other program), so the deck reads them here: such a key acts in the
// deck under the same rule, beside the deck's fixed keys, and wins over a
// fixed key it shares.
import { captureHotkey } from '../../core/hotkeys/capture';
import { hasModifierKey } from '../../core/hotkeys/combination';
import type { HotkeyAction, HotkeyMap } from '../../core/hotkeys/hotkeys';

export type RunDeckKeyAction =
  | 'toggleShortcuts'
  | 'toggleBible'
  | 'next'
  | 'previous'
  | 'toggleBlackout'
  | 'toggleProjectorMute';

/** What may hold the keys instead of the deck. */
export type RunDeckKeyHolder = 'editable' | 'shortcuts' | 'modal' | 'bible';

export interface RunDeckKeyContext {
  /** Bible mode fills the deck and has its own key map. */
  bibleOpen: boolean;
  /** A dialog, sheet or menu other than the shortcut list is open (the resume offer included). */
  modalOpen: boolean;
  shortcutsOpen: boolean;
  /** The current slide is a video. */
  videoPlaying: boolean;
}

export interface RunDeckKey {
  action: RunDeckKeyAction;
  preventDefault: boolean;
}

/** The keys the deck still acts on while something else holds the keys. */
export const KEYS_PASSING_THROUGH: Record<RunDeckKeyHolder, readonly string[]> = {
  editable: [],
  // "?" closes the list it opened.
  shortcuts: ['?'],
  modal: [],
  bible: [],
};

type KeyLike = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'target'> & {
  shiftKey?: boolean;
};

const BOUND_ACTIONS: Partial<Record<HotkeyAction, RunDeckKeyAction>> = {
  blackout: 'toggleBlackout',
  next_slide: 'next',
  prev_slide: 'previous',
};

/** The deck action of the operator's modifier-free binding this press makes, if any. */
export function boundKeyAction(
  event: KeyLike,
  bindings: Partial<HotkeyMap>,
  videoPlaying: boolean,
): RunDeckKey | null {
  const pressed = captureHotkey({
    key: event.key,
    ctrlKey: event.ctrlKey,
    metaKey: event.metaKey,
    altKey: event.altKey,
    shiftKey: event.shiftKey ?? false,
  });
  if (pressed === null) return null;
  // On a video, Space stays the player's whatever it is bound to.
  if (pressed === 'Space' && videoPlaying) return null;
  let found: RunDeckKey | null = null;
  // In the map's order, so that of two actions on one key the later wins, as
  // it does for the system-wide shortcuts.
  for (const [name, combination] of Object.entries(bindings)) {
    const action = BOUND_ACTIONS[name as HotkeyAction];
    if (action === undefined || typeof combination !== 'string') continue;
    const bound = combination.trim();
    if (bound === '' || hasModifierKey(bound)) continue;
    if (bound.toLowerCase() === pressed.toLowerCase()) found = { action, preventDefault: true };
  }
  return found;
}

export function isEditableTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  const tag = target.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT';
}

/** Marks the shortcut list, the one dialog that lets "?" through. */
export const SHORTCUTS_DIALOG_ATTR = 'data-deck-shortcuts';

/** Any open dialog, sheet or menu in the document other than the shortcut list. */
export function modalInDocument(doc: Document = document): boolean {
  return (
    doc.querySelector(
      // One that is only playing its closing animation no longer has the keys.
      `[role="dialog"]:not([${SHORTCUTS_DIALOG_ATTR}]):not([data-state="closed"]), [role="alertdialog"]:not([data-state="closed"]), [role="menu"]:not([data-state="closed"])`,
    ) !== null
  );
}

export function runDeckKeyHolder(
  event: Pick<KeyLike, 'target'>,
  context: RunDeckKeyContext,
): RunDeckKeyHolder | null {
  if (isEditableTarget(event.target)) return 'editable';
  if (context.bibleOpen) return 'bible';
  if (context.modalOpen) return 'modal';
  if (context.shortcutsOpen) return 'shortcuts';
  return null;
}

function keyAction(event: KeyLike, videoPlaying: boolean): RunDeckKey | null {
  switch (event.key) {
    case '?':
      return event.ctrlKey || event.metaKey || event.altKey
        ? null
        : { action: 'toggleShortcuts', preventDefault: true };
    case 'F7':
      return { action: 'toggleBible', preventDefault: true };
    case ' ':
      // On a video, Space belongs to the player; elsewhere it must not also
      // press the focused button or scroll.
      return videoPlaying ? null : { action: 'next', preventDefault: true };
    case 'ArrowRight':
      return { action: 'next', preventDefault: true };
    case 'ArrowLeft':
      return { action: 'previous', preventDefault: true };
    case 'b':
    case 'B':
    case '.':
      return { action: 'toggleBlackout', preventDefault: false };
    case 'm':
    case 'M':
      return videoPlaying ? { action: 'toggleProjectorMute', preventDefault: true } : null;
    default:
      return null;
  }
}

export function runDeckKeyAction(
  event: KeyLike,
  context: RunDeckKeyContext,
  bindings: Partial<HotkeyMap> = {},
): RunDeckKey | null {
  const holder = runDeckKeyHolder(event, context);
  if (holder !== null && !KEYS_PASSING_THROUGH[holder].includes(event.key)) return null;
  return (
    boundKeyAction(event, bindings, context.videoPlaying) ?? keyAction(event, context.videoPlaying)
  );
}
