// The output page's follow poll, over the page's own database handle.

import { useEffect, useEffectEvent } from 'react';
import { getDesktopDatabase } from '../../core/db';
import { createDesktopRepositories } from '../../core/repositories';
import type { BibleLive } from '../../library/bible/bible-live';
import {
  createLiveFunctions,
  listenLiveRowStored,
  type OutputFollowState,
} from '../../live/operations';
import type { PresentPosition } from '../channel';
import { startFollowPoller } from './follow-poller';

export type FollowRead = () => Promise<OutputFollowState | null>;

function desktopFollowRead(): FollowRead {
  const repositories = createDesktopRepositories();
  const { getDesktopOutputFollowFn } = createLiveFunctions({
    repositories,
    database: getDesktopDatabase,
  });
  return () => getDesktopOutputFollowFn();
}

export function useOutputFollowPoll(
  onState: (position: PresentPosition) => void,
  onBibleLive: (bibleLive: BibleLive | null) => void,
  read?: FollowRead,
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
    let desktopRead: FollowRead | null = null;
    const poller = startFollowPoller({
      read: () => {
        const given = readGiven();
        if (given !== undefined) return given();
        desktopRead ??= desktopFollowRead();
        return desktopRead();
      },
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
