// Fills the library lists and the program list once per page, so the pages
// show them at once while they reload. The slots stand with their models
// (library/library-cache.ts, programs/programs-cache.ts).
import {
  resetLibraryCacheForTests,
  setCachedMedia,
  setCachedSongs,
  setCachedThemes,
  getCachedMedia,
  getCachedSongs,
  getCachedThemes,
} from '../../library/library-cache';
import {
  getCachedPrograms,
  resetProgramsCacheForTests,
  setCachedPrograms,
} from '../../programs/programs-cache';
import type { DesktopRepositories } from '../repositories/desktop-repositories';

export * from '../../library/library-cache';
export * from '../../programs/programs-cache';

let fill: Promise<void> | null = null;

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
    if (getCachedPrograms() === null) setCachedPrograms(programList);
    if (getCachedSongs() === null) setCachedSongs(songList);
    if (getCachedThemes() === null) setCachedThemes(themeList);
    if (getCachedMedia() === null) setCachedMedia(mediaList);
  } catch {
    // The pages load their lists themselves; a cold cache only costs a wait.
  }
}

/** Starts the fill once per page; every call answers the same promise, which never rejects. */
export function warmLibraryCache(repositories: WarmCacheSources): Promise<void> {
  fill ??= fillOnce(repositories);
  return fill;
}

/** Empties every slot and forgets the fill; for tests only. */
export function resetWarmLibraryCacheForTests(): void {
  resetLibraryCacheForTests();
  resetProgramsCacheForTests();
  fill = null;
}
