// What the audience output draws, and how each message or stored read changes it. Kept
// as plain values so the page's rules can be checked without a window.

import type { BibleLive } from '../../library/bible/bible-live';
import type { Cue } from '../../library/cues/cue';
import { parseOverlaySet, type OverlaySet } from '../overlays/overlay-model';
import {
  DEFAULT_LOOK_OVERRIDE,
  type LookOverride,
} from '../../library/look-override/look-override';
import type { PresentPosition, SongAudioClock, VideoClock } from '../channel';

export interface OutputState {
  cues: Cue[];
  songIndex: number;
  slideIndex: number;
  blackout: boolean;
  override: LookOverride;
  scrollPaused: boolean;
  bibleLive: BibleLive | null;
  videoClock: VideoClock | null;
  songAudioClock: SongAudioClock | null;
  overlays: OverlaySet | null;
}

export const INITIAL_OUTPUT_STATE: Readonly<OutputState> = Object.freeze({
  cues: [],
  songIndex: 0,
  slideIndex: 0,
  blackout: false,
  override: DEFAULT_LOOK_OVERRIDE,
  scrollPaused: false,
  bibleLive: null,
  videoClock: null,
  songAudioClock: null,
  overlays: null,
});

/** Indexes below zero (a deck between entries) draw as the first. */
export function clampIndex(value: number): number {
  return Number.isFinite(value) ? Math.max(0, Math.trunc(value)) : 0;
}

export function withPosition<T extends OutputState>(state: T, position: PresentPosition): T {
  return {
    ...state,
    songIndex: clampIndex(position.songIndex),
    slideIndex: clampIndex(position.slideIndex),
    blackout: position.blackout,
    override: position.override,
    scrollPaused: position.scrollPaused,
  };
}

/**
 * The passage changes nothing about the blackout: every state the deck posts carries its
 * passage beside its blackout, so a passage here may only be the one already up. The
 * deck itself lifts its blackout when the operator sends a passage live.
 */
export function withBibleLive<T extends OutputState>(state: T, bibleLive: BibleLive | null): T {
  return { ...state, bibleLive };
}

/**
 * The set rides in `set`; an older sender put it at the top level. A set that fails its
 * check leaves the overlays on screen as they were.
 */
export function withOverlaysMessage<T extends OutputState>(
  state: T,
  message: Record<string, unknown>,
): T {
  const carried = 'set' in message ? message.set : message;
  const set = parseOverlaySet(carried);
  return set === null ? state : { ...state, overlays: set };
}
