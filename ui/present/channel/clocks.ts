// Player clocks as they arrive from the run deck, and the position a clock describes at a
// later moment.

import { isPlainObject } from '../../library/themes/look-reader';
import { PRESENT_MAX_MEDIA_TIME_S, PRESENT_MAX_SONG_AUDIO_INDEX } from './present-limits';
import type { SongAudioClock, VideoClock } from './present-message';

function finiteIn(value: unknown, min: number, max: number): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= min && value <= max;
}

/** The five clock fields, or null when any is missing or out of range. */
export function parseVideoClock(value: unknown): VideoClock | null {
  if (!isPlainObject(value)) return null;
  const { playing, mediaTime, at, muted, volume } = value;
  if (typeof playing !== 'boolean' || typeof muted !== 'boolean') return null;
  if (!finiteIn(mediaTime, 0, PRESENT_MAX_MEDIA_TIME_S)) return null;
  if (!finiteIn(at, 0, Number.MAX_VALUE)) return null;
  if (!finiteIn(volume, 0, 1)) return null;
  return { playing, mediaTime, at, muted, volume };
}

export function parseSongAudioClock(value: unknown): SongAudioClock | null {
  const clock = parseVideoClock(value);
  if (clock === null) return null;
  const songIndex = (value as Record<string, unknown>).songIndex;
  if (!Number.isInteger(songIndex) || !finiteIn(songIndex, 0, PRESENT_MAX_SONG_AUDIO_INDEX))
    return null;
  return { ...clock, songIndex };
}

/**
 * Seconds into the media at `nowMs`. A clock sampled "in the future" (the windows' clocks
 * disagree a little) never moves the position backwards.
 */
export function clockPositionAt(clock: VideoClock, nowMs: number): number {
  if (!clock.playing) return clock.mediaTime;
  return clock.mediaTime + Math.max(0, nowMs - clock.at) / 1000;
}
