// The four library lists the library pages show first while they reload, and
// that the command palette searches. They live only as long as the page.
import type { DesktopRepositories } from '../repositories/desktop-repositories';
import type { MediaItem } from '../repositories/media';
import type { Song } from '../repositories/songs';
import type { ThemeRecord } from '../../library/themes/theme-look';
import type { ProgramSummary } from '../../programs/repository/program-records';

let programs: ProgramSummary[] | null = null;
let songs: Song[] | null = null;
let themes: ThemeRecord[] | null = null;
let media: MediaItem[] | null = null;
let fill: Promise<void> | null = null;

export const getCachedPrograms = () => programs;
export const getCachedSongs = () => songs;
export const getCachedThemes = () => themes;
export const getCachedMedia = () => media;

export function setCachedPrograms(list: ProgramSummary[]): void {
  programs = list;
}
export function setCachedSongs(list: Song[]): void {
  songs = list;
}
export function setCachedThemes(list: ThemeRecord[]): void {
  themes = list;
}
export function setCachedMedia(list: MediaItem[]): void {
  media = list;
}

export type WarmCacheSources = {
  programs: Pick<DesktopRepositories['programs'], 'listSummaries'>;
  songs: Pick<DesktopRepositories['songs'], 'list'>;
  media: Pick<DesktopRepositories['media'], 'list'>;
} & Pick<DesktopRepositories, 'listThemeRecords'>;

async function fillOnce(repositories: WarmCacheSources): Promise<void> {
  try {
    const [programList, songList, themeList, mediaList] = await Promise.all([
      repositories.programs.listSummaries(),
      repositories.songs.list(),
      repositories.listThemeRecords(),
      repositories.media.list(),
    ]);
    // A page that loaded its own list first keeps it: it is at least as new.
    programs ??= programList;
    songs ??= songList;
    themes ??= themeList;
    media ??= mediaList;
  } catch {
    // The pages load their lists themselves; a cold cache only costs a wait.
  }
}

/** Starts the fill once per page; every call answers the same promise, which never rejects. */
export function warmLibraryCache(repositories: WarmCacheSources): Promise<void> {
  fill ??= fillOnce(repositories);
  return fill;
}

/** Up to `limit` cached songs whose title, artist or lyrics hold the query. */
export function quickSearchSongs(query: string, limit = 12): Song[] {
  if (songs === null || songs.length === 0) return [];
  const needle = query.trim().toLowerCase();
  if (needle === '') return songs.slice(0, limit);
  const hits: Song[] = [];
  for (const song of songs) {
    if (hits.length >= limit) break;
    const haystack = [song.title, song.artist ?? '', song.lyrics].join('\n').toLowerCase();
    if (haystack.includes(needle)) hits.push(song);
  }
  return hits;
}

/** Empties every slot and forgets the fill; for tests only. */
export function resetWarmLibraryCacheForTests(): void {
  programs = songs = themes = media = null;
  fill = null;
}
