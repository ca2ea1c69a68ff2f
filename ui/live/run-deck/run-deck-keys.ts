// The run deck's keys: which key does what, and when keys are left alone so
// that typing or working in a panel never moves the show.

export type RunDeckKeyAction =
  | 'toggleShortcuts'
  | 'toggleBible'
  | 'next'
  | 'previous'
  | 'toggleBlackout'
  | 'toggleProjectorMute';

export interface RunDeckKeyContext {
  /** The song editor, the add panel or the new-song dialog is open. */
  editing: boolean;
  shortcutsOpen: boolean;
  /** The current slide is a video. */
  videoPlaying: boolean;
}

export interface RunDeckKey {
  action: RunDeckKeyAction;
  preventDefault: boolean;
}

type KeyLike = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'target'>;

export function isEditableTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  const tag = target.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT';
}

/** A key pressed inside an open dialog belongs to that dialog. */
function inDialog(target: EventTarget | null): boolean {
  return (
    target instanceof Element && target.closest('[role="dialog"], [role="alertdialog"]') !== null
  );
}

export function runDeckKeyAction(event: KeyLike, context: RunDeckKeyContext): RunDeckKey | null {
  if (context.editing || isEditableTarget(event.target)) return null;
  const { key } = event;
  if (key === '?' && !event.ctrlKey && !event.metaKey && !event.altKey)
    return { action: 'toggleShortcuts', preventDefault: true };
  if (context.shortcutsOpen || inDialog(event.target)) return null;
  switch (key) {
    case 'F7':
      return { action: 'toggleBible', preventDefault: true };
    case ' ':
      // On a video, Space belongs to the player.
      return context.videoPlaying ? null : { action: 'next', preventDefault: true };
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
      return context.videoPlaying ? { action: 'toggleProjectorMute', preventDefault: true } : null;
    default:
      return null;
  }
}
