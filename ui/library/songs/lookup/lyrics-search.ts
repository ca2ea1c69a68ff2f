// Asking the host's lyrics search for songs, and the checks on what goes out
// and what comes back. The host's own refusals are shown as they come; any
// other failure becomes one of three plain sentences.
import { invoke } from '../../../core/shell';
import { isPlainObject } from '../../themes/look-reader';

export interface LyricsSearchResult {
  id: number;
  title: string;
  artist: string;
  album: string | null;
  lyrics: string;
}

export interface LyricsQuery {
  title: string;
  artist: string | null;
}

export const LYRICS_LOOKUP_MIN_CHARS = 2;
const QUERY_MAX_CHARS = 200;

export const LYRICS_OFFLINE_MESSAGE =
  'You are offline. Connect to the internet to search for lyrics, or paste lyrics manually.';
export const LYRICS_BUSY_MESSAGE = 'Lyrics search is busy. Try again in a minute.';
export const LYRICS_FAILED_MESSAGE =
  'Could not search for lyrics right now. Try again or add your song manually.';

const filled = (value: unknown): value is string =>
  typeof value === 'string' && value.trim() !== '';

export function isLyricsMatch(value: unknown): value is LyricsSearchResult {
  return (
    isPlainObject(value) &&
    Number.isInteger(value.id) &&
    filled(value.title) &&
    filled(value.artist) &&
    filled(value.lyrics) &&
    (value.album === null || typeof value.album === 'string')
  );
}

export function parseLyricsQuery(value: unknown): LyricsQuery {
  const refuse = () => {
    throw new Error('Enter a song title to search');
  };
  if (!isPlainObject(value) || typeof value.title !== 'string') return refuse();
  const title = value.title.trim();
  if (title.length < 1 || title.length > QUERY_MAX_CHARS) return refuse();
  const artist = typeof value.artist === 'string' ? value.artist.trim() : '';
  if (artist.length > QUERY_MAX_CHARS) throw new Error('Artist name is too long');
  return { title, artist: artist === '' ? null : artist };
}

export function lyricsSearchMessage(failure: unknown): string {
  const text =
    typeof failure === 'string' ? failure : failure instanceof Error ? failure.message : '';
  if (text.includes('busy')) return LYRICS_BUSY_MESSAGE;
  if (text.includes('offline')) return LYRICS_OFFLINE_MESSAGE;
  if (['Enter a song title', 'too long', 'unavailable'].some((part) => text.includes(part)))
    return text;
  return LYRICS_FAILED_MESSAGE;
}

export type LyricsSearch = (query: { title: string; artist: string }) => Promise<unknown>;

export const searchLyricsOnline: LyricsSearch = async (query) => {
  try {
    const { title, artist } = parseLyricsQuery(query);
    return await invoke<unknown>('search_lyrics', { args: { title, artist } });
  } catch (thrown) {
    console.error('Lyrics search failed', thrown);
    throw new Error(lyricsSearchMessage(thrown), { cause: thrown });
  }
};
