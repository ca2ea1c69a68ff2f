// The run deck's keys: which key does what, and one rule for when the deck
// leaves keys alone. Whatever has the keys (a field being typed in, any open
// dialog, sheet or menu, Bible mode) keeps them; the few keys meant to reach
// the deck anyway are named in KEYS_PASSING_THROUGH.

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

type KeyLike = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'target'>;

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

export function runDeckKeyAction(event: KeyLike, context: RunDeckKeyContext): RunDeckKey | null {
  const holder = runDeckKeyHolder(event, context);
  if (holder !== null && !KEYS_PASSING_THROUGH[holder].includes(event.key)) return null;
  return keyAction(event, context.videoPlaying);
}
