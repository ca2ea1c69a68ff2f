// Cues of known slide counts for the position and snapshot tests.
import type { Cue } from '../../../library/cues';
import { DEFAULT_PARTICLE_SETTINGS, DEFAULT_THEME_LOOK } from '../../../library/themes/theme-look';

let counter = 0;

export function cue(fields: Partial<Cue>): Cue {
  counter += 1;
  return {
    id: `00000000-0000-4000-8000-${String(counter).padStart(12, '0')}`,
    kind: 'song',
    title: 'Song',
    lyrics: '',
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

/** Lyrics of `count` one-line slides: "<prefix> 1", "<prefix> 2", … */
export function lyricsOf(count: number, prefix = 'Line'): string {
  return Array.from({ length: count }, (_, index) => `${prefix} ${index + 1}`).join('\n\n');
}
