// The output page's follow poll, over the read its entry point hands it.

import { useEffect, useEffectEvent } from 'react';
import type { BibleLive } from '../../library/bible/bible-live';
import type { PresentPosition } from '../channel';
import { listenLiveRowStored } from '../channel/live-row-event';
import { startFollowPoller } from './follow-poller';
import type { FollowRead, OutputFollowState } from './output-follow';

export type { FollowRead } from './output-follow';

/** A stored row's time, or null when it has none. */
function storedAt(state: OutputFollowState): number | null {
  const time = Date.parse(state.updatedAt);
  return Number.isFinite(time) ? time : null;
}

/**
 * `onState` gets the row's time with its position. `olderThanShown` answers whether a row
 * stored at that time is older than what the window shows: such a row counts as read and
 * is not applied at all (nor its live passage).
 */
export function useOutputFollowPoll(
  onState: (position: PresentPosition, storedAt: number | null) => void,
  onBibleLive: (bibleLive: BibleLive | null) => void,
  read: FollowRead,
  olderThanShown: (storedAt: number | null) => boolean = () => false,
): void {
  const apply = useEffectEvent((state: OutputFollowState) => {
    onState(
      {
        songIndex: state.songIndex,
        slideIndex: state.slideIndex,
        blackout: state.blackout,
        override: state.override,
        scrollPaused: state.scrollPaused,
      },
      storedAt(state),
    );
    onBibleLive(state.bibleLive);
  });

  // A caller's read is looked up at each poll, so passing a new function never restarts
  // the poll (and its memory of the last applied row).
  const readGiven = useEffectEvent(() => read);
  const isStale = useEffectEvent((state: OutputFollowState) => olderThanShown(storedAt(state)));

  useEffect(() => {
    const poller = startFollowPoller({
      read: () => readGiven()(),
      apply: (state) => apply(state),
      isStale: (state) => isStale(state),
      isHidden: () => document.visibilityState === 'hidden',
    });
    const onVisibility = () => {
      if (document.visibilityState === 'visible') poller.pollNow();
    };
    document.addEventListener('visibilitychange', onVisibility);
    // A phone step stores the row without a present message; its word brings the
    // change within one read instead of up to a second later.
    const stopListening = listenLiveRowStored(() => poller.pollChanged());
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      stopListening();
      poller.stop();
    };
  }, []);
}
