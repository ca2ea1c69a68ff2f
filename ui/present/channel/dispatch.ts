// Receipt of one present message: check it by its type and hand it to the matching
// handler. What fails its check is dropped without a word; the window keeps what it had
// and the next whole-state message brings it up to date.

import { parseBibleLive, type BibleLive } from '../../library/bible/bible-live';
import type { Cue } from '../../library/cues/cue';
import { isPlainObject, type PlainObject } from '../../library/themes/look-reader';
import { parseLookOverride } from '../../library/look-override/override-values';
import { parseSongAudioClock, parseVideoClock } from './clocks';
import type { PresentPosition, SongAudioClock, VideoClock } from './present-message';
import { parsePresentSongs } from './present-songs';

export interface PresentHandlers {
  /**
   * `madeAt`: when the state the message carries was made, null when it says not. A
   * receiver that answers false found the state older than its own and takes nothing of
   * it, the passage it carries included.
   */
  onState?: (state: PresentPosition, madeAt: number | null) => boolean | void;
  onSongs?: (songs: Cue[]) => void;
  onBibleLive?: (bibleLive: BibleLive | null) => void;
  onVideo?: (clock: VideoClock) => void;
  onSongAudio?: (clock: SongAudioClock) => void;
  /** The message as it came: the receiving window checks the set itself. */
  onOverlays?: (message: PlainObject) => void;
}

// Indexes go on as sent (receivers clamp them to the cue list); a value that is not a
// number at all cannot be clamped and stands for the first entry.
function indexAsSent(value: unknown): number {
  return typeof value === 'number' ? value : 0;
}

/** Undefined when the passage fails its check; null is "no passage live". */
function bibleLiveOf(value: unknown): BibleLive | null | undefined {
  if (value === null) return null;
  return parseBibleLive(value) ?? undefined;
}

function deliverState(message: PlainObject, handlers: PresentHandlers): void {
  const taken = handlers.onState?.(
    {
      songIndex: indexAsSent(message.songIndex),
      slideIndex: indexAsSent(message.slideIndex),
      blackout: message.blackout === true,
      override: parseLookOverride(message.override),
      scrollPaused: message.scrollPaused === true,
    },
    typeof message.madeAt === 'number' && Number.isFinite(message.madeAt) ? message.madeAt : null,
  );
  // A state without the key says nothing about the passage.
  if (taken === false || !('bibleLive' in message)) return;
  const bibleLive = bibleLiveOf(message.bibleLive);
  if (bibleLive !== undefined) handlers.onBibleLive?.(bibleLive);
}

export function dispatchPresentMessage(message: unknown, handlers: PresentHandlers): void {
  if (!isPlainObject(message)) return;
  switch (message.type) {
    case 'state':
      deliverState(message, handlers);
      return;
    case 'songs': {
      const songs = parsePresentSongs(message.songs);
      if (songs !== null) handlers.onSongs?.(songs);
      return;
    }
    case 'bibleLive': {
      const bibleLive = bibleLiveOf(message.bibleLive);
      if (bibleLive !== undefined) handlers.onBibleLive?.(bibleLive);
      return;
    }
    case 'video': {
      const clock = parseVideoClock(message);
      if (clock !== null) handlers.onVideo?.(clock);
      return;
    }
    case 'songAudio': {
      const clock = parseSongAudioClock(message);
      if (clock !== null) handlers.onSongAudio?.(clock);
      return;
    }
    case 'overlays':
      handlers.onOverlays?.(message);
      return;
    default:
      // hello and anything unknown: nothing for a receiver to apply.
      return;
  }
}
