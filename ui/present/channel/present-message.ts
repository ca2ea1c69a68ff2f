// The messages of the present channel. Every message carries whole state (a complete
// position, cue list or clock), never a change, so one heard twice or late does no harm.

import type { BibleLive } from '../../library/bible/bible-live';
import type { Cue } from '../../library/cues/cue';
import type { OverlaySet } from '../overlays/overlay-model';
import type { LookOverride } from '../../library/look-override/look-override';

/** A media player's position as it was sampled at `at`. */
export interface VideoClock {
  playing: boolean;
  /** Seconds into the media. */
  mediaTime: number;
  /** Milliseconds since the Unix epoch when the clock was sampled. */
  at: number;
  muted: boolean;
  /** 0 to 1. */
  volume: number;
}

/** The clock of the background audio of the entry at `songIndex`. */
export interface SongAudioClock extends VideoClock {
  songIndex: number;
}

/** Where the run deck stands, as the receivers draw it. */
export interface PresentPosition {
  songIndex: number;
  slideIndex: number;
  blackout: boolean;
  override: LookOverride;
  scrollPaused: boolean;
}

export interface PresentHelloMessage {
  type: 'hello';
}

export interface PresentStateMessage extends PresentPosition {
  type: 'state';
  programId: string;
  bibleLive: BibleLive | null;
  /**
   * When the state it carries was made, in milliseconds since the Unix epoch: the post
   * itself for the deck's own change (which the deck stores after posting), or the
   * stored row's time for a state the deck took in from the row (a phone's step). A
   * stored row saved before this time is older than the message.
   */
  madeAt: number;
}

export interface PresentSongsMessage {
  type: 'songs';
  programId: string;
  songs: readonly Cue[];
}

export interface PresentBibleLiveMessage {
  type: 'bibleLive';
  programId: string;
  bibleLive: BibleLive | null;
}

export interface PresentVideoMessage extends VideoClock {
  type: 'video';
}

export interface PresentSongAudioMessage extends SongAudioClock {
  type: 'songAudio';
}

/** The applied overlay set; travels on the broadcast channel only. */
export interface PresentOverlaysMessage {
  type: 'overlays';
  rev: number;
  hidden: boolean;
  programId: string;
  set: OverlaySet;
}

export type PresentMessage =
  | PresentHelloMessage
  | PresentStateMessage
  | PresentSongsMessage
  | PresentBibleLiveMessage
  | PresentVideoMessage
  | PresentSongAudioMessage
  | PresentOverlaysMessage;
