// The rules a song's typed fields must pass before anything is written. Each
// answers the clean value or throws the sentence the operator sees.
import type { BackgroundAudioSettings } from '../../audio/background-audio';
import { isBuiltInThemeId } from '../../themes/built-in-themes';
import { isUuid } from '../../themes/uuid-pattern';

export { parseSongId } from '../../server-functions/validators';
export { parseLyrics } from '../../lyrics/lyrics-text';
export { effectiveTempo, parseBpm, parseTempo } from '../tempo';

export const SONG_TEXT_MAX_CHARS = 200;

export function parseSongTitle(value: unknown): string {
  if (typeof value !== 'string') throw new Error('Enter a title');
  const title = value.trim();
  if (title.length < 1 || title.length > SONG_TEXT_MAX_CHARS)
    throw new Error('Title must be 1 to 200 characters');
  return title;
}

/** Null when absent or blank: a song need not name its artist. */
export function parseArtist(value: unknown): string | null {
  if (value === null || value === undefined) return null;
  if (typeof value !== 'string') throw new Error('Enter an artist name');
  const artist = value.trim();
  if (artist === '') return null;
  if (artist.length > SONG_TEXT_MAX_CHARS)
    throw new Error('Artist must be 200 characters or fewer');
  return artist;
}

/**
 * A theme to assign: empty or null for none. The seeded themes carry fixed ids
 * rather than UUIDs and are offered by every theme picker, so they pass too.
 */
export function parseSongThemeId(value: unknown): string | null {
  if (value === null || value === undefined || value === '') return null;
  if (isUuid(value) || isBuiltInThemeId(value)) return value;
  throw new Error('Theme not found');
}

/** What the song editor and the new-song wizard hand to their submit handler, as typed. */
export interface SongFormValues {
  title: string;
  /** Left out when the form hides the artist field. */
  artist?: string;
  lyrics: string;
  themeId: string | null;
  tempo: string;
  bpm: string;
  audio: BackgroundAudioSettings | null;
}

/** How the new-song wizard may be opened. */
export interface NewSongSeed {
  step?: 0 | 1;
  title?: string;
  artist?: string;
  lyrics?: string;
  /** Show the manual title fields at once. */
  manual?: boolean;
}

/** The typed fields of a song form as a draft holds them. */
export interface SongDraftFields {
  title: string;
  artist: string;
  lyrics: string;
  themeId: string;
  tempo: string;
  bpm: string;
}
