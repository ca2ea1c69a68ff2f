// The library the in-run "Add to program" sheet offers, held in the query cache: loaded
// ahead once the deck is ready and the window is idle, so the sheet opens on it, and
// kept in step with songs made or changed during the run.
import { useEffect } from 'react';
import { notifyQuery, prefetchQuery, updateCachedQuery, writeQueryCache } from '../../core/cache';
import type { Song } from '../../library/songs/song-repository';
import { PLACEHOLDER_WORKSPACE_ID } from '../../programs/repository/program-records';
import type { RunDeckServices, RunLibrary } from './run-deck-types';

/** The query-cache key of the run library (the workspace id is its prefix). */
export function runLibraryKey(workspaceId: string = PLACEHOLDER_WORKSPACE_ID): string {
  return `${workspaceId}:run-library`;
}

/** A song made during the run joins the cached library at once. */
export function addToRunLibrary(song: Song): void {
  updateCachedQuery<RunLibrary>(runLibraryKey(), (library) =>
    library.songs.some((known) => known.id === song.id)
      ? library
      : { ...library, songs: [song, ...library.songs] },
  );
}

/** Reads the library again, after a change the cache cannot follow by itself. */
export function reloadRunLibrary(services: Pick<RunDeckServices, 'runLibrary'>): void {
  void services.runLibrary().then(
    (library) => {
      writeQueryCache(runLibraryKey(), library);
      notifyQuery(runLibraryKey());
    },
    (error: unknown) => console.error('Run deck: reloading the library failed:', error),
  );
}

export function usePrefetchRunLibrary(
  deckReady: boolean,
  services: Pick<RunDeckServices, 'runLibrary'>,
): void {
  useEffect(() => {
    if (!deckReady) return;
    const load = () => prefetchQuery(runLibraryKey(), () => services.runLibrary());
    if (typeof window.requestIdleCallback === 'function') {
      const handle = window.requestIdleCallback(load, { timeout: 5000 });
      return () => window.cancelIdleCallback(handle);
    }
    const timer = setTimeout(load, 2000);
    return () => clearTimeout(timer);
  }, [deckReady, services]);
}
