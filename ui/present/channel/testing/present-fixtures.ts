// Small valid values of each message part; tests change one field at a time.
import type { BibleLive } from '../../../library/bible/bible-live';
import type { Cue } from '../../../library/cues/cue';
import { DEFAULT_PARTICLE_SETTINGS, DEFAULT_THEME_LOOK } from '../../../library/themes/theme-look';
import { DEFAULT_LOOK_OVERRIDE } from '../../../library/look-override/look-override';
import type { PresentPosition, SongAudioClock, VideoClock } from '../present-message';

export const PROGRAM_ID = '0b5e6f7a-8c9d-4e1f-a2b3-c4d5e6f7a8b9';
export const OTHER_PROGRAM_ID = '1c6f7a8b-9d0e-4f2a-b3c4-d5e6f7a8b9c0';

export function cueId(n: number): string {
  return `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
}

export function songCue(n = 1, fields: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    id: cueId(n),
    kind: 'song',
    title: `Song ${n}`,
    lyrics: 'Amazing grace\nhow sweet the sound',
    slideCount: 1,
    themeId: null,
    theme: { ...DEFAULT_THEME_LOOK, particle: { ...DEFAULT_PARTICLE_SETTINGS } },
    bpm: null,
    tempo: null,
    mediaSlides: [],
    scenes: [],
    ...fields,
  };
}

/** A cue as the run deck holds it, typed for the publisher. */
export function deckCue(n = 1, fields: Partial<Cue> = {}): Cue {
  return { ...(songCue(n) as unknown as Cue), ...fields };
}

export function passage(fields: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    translation: 'kjv',
    bookSlug: 'jhn',
    chapter: 3,
    verse: 16,
    verseEnd: 16,
    reference: 'John 3:16',
    title: 'John 3:16 (KJV)',
    lyrics: 'For God so loved the world',
    slideCount: 1,
    slideIndex: 0,
    referenceOnly: false,
    refPosition: 'bottom',
    ...fields,
  };
}

export function livePassage(fields: Record<string, unknown> = {}): BibleLive {
  return passage(fields) as unknown as BibleLive;
}

export function videoClock(fields: Partial<VideoClock> = {}): VideoClock {
  return {
    playing: true,
    mediaTime: 12.5,
    at: 1_700_000_000_000,
    muted: false,
    volume: 0.8,
    ...fields,
  };
}

export function songAudioClock(fields: Partial<SongAudioClock> = {}): SongAudioClock {
  return { ...videoClock(), songIndex: 2, ...fields };
}

export function position(fields: Partial<PresentPosition> = {}): PresentPosition {
  return {
    songIndex: 0,
    slideIndex: 0,
    blackout: false,
    override: { ...DEFAULT_LOOK_OVERRIDE },
    scrollPaused: false,
    ...fields,
  };
}
