// The two roads a present message travels: the same-origin broadcast channel between the
// program's pages, and, inside the desktop shell, the app event of the same name that
// the host hands to every window. Neither road is relied on alone: each message is whole
// state, so a copy lost on one road is made good by the other or by the next message.

import { emit, isDesktopShell, listenUntilStopped } from '../../core/shell';
import { PRESENT_CHANNEL_NAME } from './present-limits';
import type { PresentMessage } from './present-message';

/** Posts on the given channel object and, inside the desktop shell, as an app event. */
export function postPresentMessage(channel: BroadcastChannel, message: PresentMessage): void {
  try {
    channel.postMessage(message);
  } catch {
    // A closed channel (a clock reported while the deck was closing) or a value that
    // cannot be cloned: the app event may still carry it, and the next message will.
  }
  emitPresentEvent(message);
}

/** The app-event copy alone; not awaited, and a failure is ignored. */
export function emitPresentEvent(message: PresentMessage): void {
  if (!isDesktopShell()) return;
  emit(PRESENT_CHANNEL_NAME, message).catch(() => {
    // The broadcast channel still carries the message.
  });
}

/**
 * Calls `handler` with the payload of every present app event, from any window. The
 * answer stops listening; called before the host confirmed the registration, it removes
 * the listener as soon as the host does, and nothing is delivered in between.
 */
export function listenPresentEvent(handler: (payload: unknown) => void): () => void {
  if (!isDesktopShell()) return () => {};
  // Without the app event the broadcast channel still works.
  return listenUntilStopped<unknown>(PRESENT_CHANNEL_NAME, ({ payload }) => handler(payload));
}
