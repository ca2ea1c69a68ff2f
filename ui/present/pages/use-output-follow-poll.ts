// The output page's follow poll, over the read its entry point hands it.

import { useEffect, useEffectEvent } from 'react';
import type { BibleLive } from '../../library/bible/bible-live';
import type { PresentPosition } from '../channel';
import { listenLiveRowStored } from '../channel/live-row-event';
import { startFollowPoller } from './follow-poller';
import type { FollowRead, OutputFollowState } from './output-follow';

export type { FollowRead } from './output-follow';

export function useOutputFollowPoll(
  onState: (position: PresentPosition) => void,
  onBibleLive: (bibleLive: BibleLive | null) => void,
  read: FollowRead,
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

  useEffect(() => {
    const poller = startFollowPoller({
      read: () => readGiven()(),
      apply: (state) => apply(state),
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
