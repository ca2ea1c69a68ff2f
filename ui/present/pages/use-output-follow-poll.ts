// The output page's follow poll, over the read its entry point hands it.

import { useEffect, useEffectEvent } from 'react';
import type { BibleLive } from '../../library/bible/bible-live';
import type { PresentPosition } from '../channel';
import { listenLiveRowStored } from '../channel/live-row-event';
import { startFollowPoller } from './follow-poller';
import type { FollowRead, OutputFollowState } from './output-follow';

export type { FollowRead } from './output-follow';

/**
 * `shownSince` answers when the last present message the window applied was posted
 * (null before any): a row stored before then is older than the screen and is skipped.
 */
export function useOutputFollowPoll(
  onState: (position: PresentPosition) => void,
  onBibleLive: (bibleLive: BibleLive | null) => void,
  read: FollowRead,
  shownSince: () => number | null = () => null,
): void {
  const apply = useEffectEvent((state: OutputFollowState) => {
    onState({
      songIndex: state.songIndex,
      slideIndex: state.slideIndex,
      blackout: state.blackout,
      override: state.override,
      scrollPaused: state.scrollPaused,
    });
    onBibleLive(state.bibleLive);
  });

  // A caller's read is looked up at each poll, so passing a new function never restarts
  // the poll (and its memory of the last applied row).
  const readGiven = useEffectEvent(() => read);
  const isStale = useEffectEvent((state: OutputFollowState) => {
    const since = shownSince();
    return since !== null && Date.parse(state.updatedAt) < since;
  });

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
