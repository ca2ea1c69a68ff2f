// What the run deck hands the background-audio player, and what the player hands back.

/** The current entry's resolved background-audio settings, as the player needs them. */
export interface BackgroundAudioInput {
  /** Address of the audio file; null or empty when it is unavailable. */
  src: string | null;
  title: string;
  loop: boolean;
  startOffsetSec: number;
  /** 0 to 1. */
  volume: number;
  fadeInSec: number;
  fadeOutSec: number;
  /** Off restarts the track on every slide of the song. */
  continueAcrossSlides: boolean;
}

export type BackgroundAudioPhase = 'blocked' | 'fading' | 'playing' | 'paused';

/** The player's state and operations while the current entry has an audio source. */
export interface BackgroundAudioTransport {
  playing: boolean;
  muted: boolean;
  volume: number;
  /** Read from the element when asked, so a redraw always shows the time of that moment. */
  readonly currentTime: number;
  readonly duration: number;
  needsUnlock: boolean;
  fading: boolean;
  phase: BackgroundAudioPhase;
  trackTitle: string;
  togglePlay: () => void;
  restart: () => void;
  stop: () => void;
  setMuted: (muted: boolean) => void;
  setVolume: (volume: number) => void;
  unlock: () => void;
}

export function backgroundAudioPhase(
  needsUnlock: boolean,
  fading: boolean,
  playing: boolean,
): BackgroundAudioPhase {
  if (needsUnlock) return 'blocked';
  if (fading) return 'fading';
  return playing ? 'playing' : 'paused';
}
