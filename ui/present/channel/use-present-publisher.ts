// The run deck's side of the present channel: one channel per program, the whole state
// announced when it opens and again for every window that says hello, and a post of each
// part whenever that part changes.

import { useCallback, useEffect, useEffectEvent, useLayoutEffect, useRef } from 'react';
import type { BibleLive } from '../../library/bible/bible-live';
import type { Cue } from '../../library/cues/cue';
import { isPlainObject } from '../../library/themes/look-reader';
import type { OverlaySet } from '../overlays/overlay-model';
import { postOverlaysMessage } from './overlay-post';
import { PRESENT_CHANNEL_NAME } from './present-limits';
import type { PresentPosition, SongAudioClock, VideoClock } from './present-message';
import { listenPresentEvent, postPresentMessage } from './transport';

/** The run deck's holder of the latest clock of one kind; null until one is reported. */
export interface ClockHolder<T> {
  current: T | null;
}

// Plain function fields: callers hand them to the players on their own.
export interface PresentPublisher {
  postVideo: (clock: VideoClock) => void;
  postSongAudio: (clock: SongAudioClock) => void;
  /**
   * Posts a place the deck has just moved to, before the deck renders it: the audience
   * starts drawing the slide while the deck is still busy with its own screen. The
   * render's own post then finds it sent and skips it.
   */
  postPlace: (programId: string, place: PresentPlace) => void;
}

/** Everything a `state` message carries about the live place. */
export interface PresentPlace extends PresentPosition {
  bibleLive: BibleLive | null;
}

/** Each part remembers what it was last posted with, compared by identity. */
type Sent = readonly unknown[] | null;

function sameAsSent(sent: Sent, now: readonly unknown[]): boolean {
  return sent !== null && sent.length === now.length && sent.every((v, i) => Object.is(v, now[i]));
}

function isHello(data: unknown): boolean {
  return isPlainObject(data) && data.type === 'hello';
}

export function usePresentPublisher(
  programId: string | null | undefined,
  position: PresentPosition,
  cues: readonly Cue[],
  videoClockRef: ClockHolder<VideoClock>,
  songAudioClockRef: ClockHolder<SongAudioClock>,
  bibleLive: BibleLive | null,
  appliedOverlays: OverlaySet | null | undefined,
  /** When the position was made, when not just now (the deck took it in from the row). */
  stateMadeAt?: () => number | null,
): PresentPublisher {
  const { songIndex, slideIndex, blackout, override, scrollPaused } = position;
  const channelRef = useRef<BroadcastChannel | null>(null);
  const sentSongsRef = useRef<Sent>(null);
  const sentStateRef = useRef<Sent>(null);
  const sentBibleLiveRef = useRef<Sent>(null);

  const postSongs = useEffectEvent((channel: BroadcastChannel, id: string) => {
    sentSongsRef.current = [id, cues];
    postPresentMessage(channel, { type: 'songs', programId: id, songs: cues });
  });

  const sendState = useCallback(
    (channel: BroadcastChannel, id: string, place: PresentPlace) => {
      sentStateRef.current = stateKey(id, place);
      postPresentMessage(channel, {
        type: 'state',
        programId: id,
        ...place,
        madeAt: stateMadeAt?.() ?? Date.now(),
      });
    },
    [stateMadeAt],
  );

  const postState = useEffectEvent((channel: BroadcastChannel, id: string) => {
    sendState(channel, id, { songIndex, slideIndex, blackout, override, scrollPaused, bibleLive });
  });

  const postBibleLive = useEffectEvent((channel: BroadcastChannel, id: string) => {
    sentBibleLiveRef.current = [id, bibleLive];
    postPresentMessage(channel, { type: 'bibleLive', programId: id, bibleLive });
  });

  // The latest clocks are the deck's, not the program's: a window that opens late gets
  // them even when the media they describe is no longer current, and applies them only
  // to what they fit.
  const announce = useEffectEvent((channel: BroadcastChannel, id: string, hello: boolean) => {
    postSongs(channel, id);
    postState(channel, id);
    postBibleLive(channel, id);
    const video = videoClockRef.current;
    if (video !== null) postPresentMessage(channel, { type: 'video', ...video });
    const songAudio = songAudioClockRef.current;
    if (songAudio !== null) postPresentMessage(channel, { type: 'songAudio', ...songAudio });
    if (hello && appliedOverlays) postOverlaysMessage(appliedOverlays);
  });

  useEffect(() => {
    if (!programId) return;
    const channel = new BroadcastChannel(PRESENT_CHANNEL_NAME);
    channelRef.current = channel;
    // A window's hello arrives on both roads, and is answered on both each time.
    const onMessage = (data: unknown) => {
      if (isHello(data)) announce(channel, programId, true);
    };
    channel.onmessage = (event: MessageEvent) => onMessage(event.data);
    const stopEvents = listenPresentEvent(onMessage);
    announce(channel, programId, false);
    return () => {
      stopEvents();
      channel.close();
      if (channelRef.current === channel) channelRef.current = null;
    };
  }, [programId]);

  // Change posts. The announce at opening already posted every part, so these skip
  // whatever is unchanged since its last post, the opening render included.
  useEffect(() => {
    const channel = channelRef.current;
    if (!channel || !programId || sameAsSent(sentSongsRef.current, [programId, cues])) return;
    postSongs(channel, programId);
  }, [programId, cues]);

  // A step leaves as soon as the deck has rendered it, before the deck's own passive work
  // (scrolling the strip, measuring its stages) and before its paint. A new program waits
  // for the opening announce, so its songs go out before its position.
  useLayoutEffect(() => {
    const channel = channelRef.current;
    if (!channel || !programId) return;
    const now = stateKey(programId, {
      songIndex,
      slideIndex,
      blackout,
      override,
      scrollPaused,
      bibleLive,
    });
    if (sameAsSent(sentStateRef.current, now)) return;
    if (sentStateRef.current?.[0] !== programId) return;
    postState(channel, programId);
  }, [programId, songIndex, slideIndex, blackout, override, scrollPaused, bibleLive]);

  useEffect(() => {
    const channel = channelRef.current;
    if (!channel || !programId || sameAsSent(sentBibleLiveRef.current, [programId, bibleLive]))
      return;
    postBibleLive(channel, programId);
  }, [programId, bibleLive]);

  const postVideo = useCallback(
    (clock: VideoClock) => {
      videoClockRef.current = clock;
      const channel = channelRef.current;
      if (channel) postPresentMessage(channel, { type: 'video', ...clock });
    },
    [videoClockRef],
  );

  const postSongAudio = useCallback(
    (clock: SongAudioClock) => {
      songAudioClockRef.current = clock;
      const channel = channelRef.current;
      if (channel) postPresentMessage(channel, { type: 'songAudio', ...clock });
    },
    [songAudioClockRef],
  );

  // Same guards as the render's post: the program's opening announce goes first.
  const postPlace = useCallback(
    (id: string, place: PresentPlace) => {
      const channel = channelRef.current;
      if (!channel || sentStateRef.current?.[0] !== id) return;
      if (sameAsSent(sentStateRef.current, stateKey(id, place))) return;
      sendState(channel, id, place);
    },
    [sendState],
  );

  return { postVideo, postSongAudio, postPlace };
}

/** What the posts compare. */
function stateKey(id: string, place: PresentPlace): readonly unknown[] {
  const { songIndex, slideIndex, blackout, override, scrollPaused, bibleLive } = place;
  return [id, songIndex, slideIndex, blackout, override, scrollPaused, bibleLive];
}

/** The place out of anything that holds one (the deck's own state, say). */
export function presentPlaceOf(source: PresentPlace): PresentPlace {
  const { songIndex, slideIndex, blackout, override, scrollPaused, bibleLive } = source;
  return { songIndex, slideIndex, blackout, override, scrollPaused, bibleLive };
}
