// The applied overlay set goes out on a channel object made for that one post. It never
// travels as an app event: the receivers check the set they are given, and a set may be
// large, so one copy is enough.

import type { OverlaySet } from '../overlays/overlay-model';
import { PRESENT_CHANNEL_NAME } from './present-limits';
import type { PresentOverlaysMessage } from './present-message';

export function overlaysMessage(set: OverlaySet): PresentOverlaysMessage {
  return { type: 'overlays', rev: set.rev, hidden: set.hidden, programId: set.programId, set };
}

export function postOverlaysMessage(set: OverlaySet): void {
  try {
    const channel = new BroadcastChannel(PRESENT_CHANNEL_NAME);
    try {
      channel.postMessage(overlaysMessage(set));
    } finally {
      channel.close();
    }
  } catch {
    // No broadcast channel here, or a set that cannot be cloned: the next apply, or the
    // run deck's answer to a window's hello, posts the set again.
  }
}
