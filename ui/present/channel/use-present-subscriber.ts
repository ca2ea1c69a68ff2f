// The output and confidence windows' side of the present channel: listen on both roads,
// say hello so the run deck answers with its whole state, and hand every message that
// passes its check to the window's handlers of the moment.

import { useEffect, useEffectEvent } from 'react';
import { dispatchPresentMessage, type PresentHandlers } from './dispatch';
import { PRESENT_CHANNEL_NAME } from './present-limits';
import { listenPresentEvent, postPresentMessage } from './transport';

export interface PresentSubscriberOptions extends Omit<PresentHandlers, 'onState'> {
  /** Default true; false closes the channel, true again reopens it with a new hello. */
  enabled?: boolean;
}

export function usePresentSubscriber(
  onState: PresentHandlers['onState'],
  options: PresentSubscriberOptions = {},
): void {
  const { enabled = true, onSongs, onBibleLive, onVideo, onSongAudio, onOverlays } = options;

  // Read when a message arrives, so replacing a handler never reopens the channel.
  const receive = useEffectEvent((data: unknown) => {
    if (data === undefined || data === null) return;
    dispatchPresentMessage(data, {
      onState,
      onSongs,
      onBibleLive,
      onVideo,
      onSongAudio,
      onOverlays,
    });
  });

  useEffect(() => {
    if (!enabled) return;
    const channel = new BroadcastChannel(PRESENT_CHANNEL_NAME);
    channel.onmessage = (event: MessageEvent) => receive(event.data);
    const stopEvents = listenPresentEvent((payload) => receive(payload));
    postPresentMessage(channel, { type: 'hello' });
    return () => {
      stopEvents();
      channel.close();
    };
  }, [enabled]);
}
