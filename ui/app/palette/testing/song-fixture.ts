import { DEFAULT_THEME_LOOK } from '../../../library/themes/theme-look';
import type { Song } from '../../../library/songs/song-repository';

/** A library song as the repository reads it back, with only what a test names set. */
export function song(id: string, title: string, more: Partial<Song> = {}): Song {
  return {
    id,
    title,
    artist: null,
    lyrics: '',
    bpm: null,
    tempo: null,
    themeId: null,
    theme: { ...DEFAULT_THEME_LOOK },
    audio: null,
    createdAt: '2025-01-01T00:00:00.000Z',
    updatedAt: '2025-01-01T00:00:00.000Z',
    slideCount: 0,
    ...more,
  };
}
