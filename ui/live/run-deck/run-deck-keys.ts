// The run deck's keys: which key does what, under the one key rule shared with Bible
// mode (core/hotkeys/key-holder.ts): whatever has the keys (a field being typed in, any
// open dialog, sheet or menu, a slider taking its arrows, Bible mode) keeps them; the
// few keys meant to reach the deck anyway are named in KEYS_PASSING_THROUGH.
//
// The operator's own bindings of next, previous and blackout that use no
// modifier are not registered with the system (they would take the key from
// every other program), so the deck reads them here: such a key acts in the
// deck under the same rule, beside the deck's fixed keys, and wins over a
// fixed key it shares.
import { captureHotkey } from '../../core/hotkeys/capture';
import { hasModifierKey } from '../../core/hotkeys/combination';
import type { HotkeyAction, HotkeyMap } from '../../core/hotkeys/hotkeys';
import { keyHolder, type KeyHolder } from '../../core/hotkeys/key-holder';
import { isBibleModeKey } from '../../library/bible/mode/mode-keys';

export type RunDeckKeyAction =
  | 'toggleShortcuts'
  | 'toggleBible'
  | 'next'
  | 'previous'
  | 'toggleBlackout'
  | 'toggleProjectorMute';

/** What may hold the keys instead of the deck. */
export type RunDeckKeyHolder = KeyHolder | 'bible';

export interface RunDeckKeyContext {
  /** Bible mode fills the deck and has its own key map, but for stepping. */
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

type KeyLike = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'target'> & {
  shiftKey?: boolean;
};

/** The deck's keys that still act while something else holds the keys. */
export const KEYS_PASSING_THROUGH: Record<
  RunDeckKeyHolder,
  (key: RunDeckKey, event: KeyLike) => boolean
> = {
  editable: () => false,
  control: () => false,
  modal: () => false,
  // "?" closes the list it opened.
  shortcuts: (key) => key.action === 'toggleShortcuts',
  // Next and previous step the live passage, as a clicker or the arrows would,
  // on any key Bible mode has no use of its own for.
  bible: (key, event) =>
    (key.action === 'next' || key.action === 'previous') && !isBibleModeKey(event),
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

export function runDeckKeyHolder(
  event: Pick<KeyLike, 'target'> & { key?: string },
  context: RunDeckKeyContext,
): RunDeckKeyHolder | null {
  const held = keyHolder(event, {
    modalOpen: context.modalOpen,
    shortcutsOpen: context.shortcutsOpen,
  });
  return held ?? (context.bibleOpen ? 'bible' : null);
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
  // In Bible mode a slide under the passage is not what Space would play.
  const videoPlaying = context.videoPlaying && !context.bibleOpen;
  const found = boundKeyAction(event, bindings, videoPlaying) ?? keyAction(event, videoPlaying);
  if (found === null || holder === null) return found;
  // Whatever holds the keys over Bible mode holds them from the deck too: Bible mode
  // answers "?" there itself.
  if (context.bibleOpen && holder !== 'bible') return null;
  return KEYS_PASSING_THROUGH[holder](found, event) ? found : null;
}
