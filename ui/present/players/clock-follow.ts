// How a follower takes a clock from the run deck, and how a player samples one. Pure over
// a small slice of the media element, so the rules are tested without a browser.

import { clockPositionAt, type VideoClock } from '../channel';
import {
  CLOCK_REPORT_INTERVAL_MS,
  FOLLOW_TOLERANCE_S,
  LOCAL_LOOP_LEAD_S,
  MAX_CLOCK_MEDIA_TIME_S,
} from './player-timing';

/** The part of a media element the clocks read and drive. */
export interface ClockedMedia {
  currentTime: number;
  readonly paused: boolean;
  readonly ended?: boolean;
  readonly duration?: number;
  muted: boolean;
  volume: number;
  play(): Promise<void>;
  pause(): void;
}

export interface FollowResult {
  /** The position sought, or null when the element was close enough. */
  seekedTo: number | null;
  /** The start asked for, or null when the element was left playing or paused as it was. */
  started: Promise<void> | null;
}

function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/**
 * Brings the element to the moment the clock describes at `nowMs`: sound as the deck
 * says, a seek only when it drifted beyond the tolerance, and play or pause as the deck
 * does.
 */
export function followClock(media: ClockedMedia, clock: VideoClock, nowMs: number): FollowResult {
  media.muted = clock.muted;
  media.volume = clamp(clock.volume, 0, 1);
  const expected = clockPositionAt(clock, nowMs);
  let seekedTo: number | null = null;
  if (Math.abs(media.currentTime - expected) > FOLLOW_TOLERANCE_S) {
    media.currentTime = expected;
    seekedTo = expected;
  }
  let started: Promise<void> | null = null;
  if (clock.playing && media.paused) started = media.play();
  else if (!clock.playing && !media.paused) media.pause();
  return { seekedTo, started };
}

/** The element's moment now, in the form the present channel carries. */
export function sampleClock(media: ClockedMedia, nowMs: number, muted: boolean): VideoClock {
  const position = Number.isFinite(media.currentTime) ? media.currentTime : 0;
  return {
    playing: !media.paused && media.ended !== true,
    mediaTime: clamp(position, 0, MAX_CLOCK_MEDIA_TIME_S),
    at: Math.max(0, nowMs),
    muted,
    volume: clamp(media.volume, 0, 1),
  };
}

/** Whether a local file stands close enough to its end to jump back to the start. */
export function atLocalLoopPoint(position: number, duration: number): boolean {
  return Number.isFinite(duration) && duration > 0 && position >= duration - LOCAL_LOOP_LEAD_S;
}

/** Lets time-update reports through at most every interval; a forced one always passes. */
export function createReportThrottle(intervalMs: number = CLOCK_REPORT_INTERVAL_MS) {
  let lastMs = Number.NEGATIVE_INFINITY;
  return (nowMs: number, forced: boolean): boolean => {
    if (!forced && nowMs - lastMs < intervalMs) return false;
    lastMs = nowMs;
    return true;
  };
}
