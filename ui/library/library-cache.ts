// The three library lists the library pages show first while they reload, and
// that the command palette searches. They live only as long as the page; the
// composition root fills them once at start (app/cache/warm-library-cache.ts).
import type { MediaItem } from './media/media-repository';
import type { Song, SongListItem } from './songs/song-repository';
import type { ThemeRecord } from './themes/theme-look';

/**
 * A song as the cache holds it: the list's row (no lyrics, look or audio), so the slot stays
 * small at any library size. A whole song put there (a new or saved one) keeps
 * its lyrics and slide count until the next list replaces it.
 */
export type CachedSong = SongListItem & Partial<Pick<Song, 'lyrics' | 'slideCount'>>;

let songs: CachedSong[] | null = null;
let themes: ThemeRecord[] | null = null;
let media: MediaItem[] | null = null;

export const getCachedSongs = () => songs;
export const getCachedThemes = () => themes;
export const getCachedMedia = () => media;

export function setCachedSongs(list: CachedSong[]): void {
  songs = list;
}
export function setCachedThemes(list: ThemeRecord[]): void {
  themes = list;
}
export function setCachedMedia(list: MediaItem[]): void {
  media = list;
}

/** Up to `limit` cached songs whose title, artist or lyrics hold the query. */
export function quickSearchSongs(query: string, limit = 12): CachedSong[] {
  if (songs === null || songs.length === 0) return [];
  const needle = query.trim().toLowerCase();
  if (needle === '') return songs.slice(0, limit);
  const hits: CachedSong[] = [];
  for (const song of songs) {
    if (hits.length >= limit) break;
    const haystack = [song.title, song.artist ?? '', song.lyrics ?? ''].join('\n').toLowerCase();
    if (haystack.includes(needle)) hits.push(song);
  }
  return hits;
}

/** Empties the three slots; for tests only (through resetWarmLibraryCacheForTests). */
export function resetLibraryCacheForTests(): void {
  songs = themes = media = null;
}
