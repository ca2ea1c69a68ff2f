// The songs page's lists: shown first from the warm library cache, reloaded
// from the repositories, and kept in step with the cache after every change.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  getCachedSongs,
  getCachedThemes,
  setCachedSongs,
  setCachedThemes,
} from '../../library-cache';
import type { LibraryRepositories } from '../../repositories';
import type { Song, SongInput, SongPatch } from '../song-repository';
import { createRequestGuard } from '../../shared/request-guard';
import type { ThemeRecord } from '../../themes/theme-look';

export interface SongsLibrary {
  songs: Song[];
  themes: ThemeRecord[];
  loading: boolean;
  loadFailed: boolean;
  create: (input: SongInput) => Promise<Song>;
  update: (id: string, patch: SongPatch) => Promise<Song>;
  remove: (id: string) => Promise<void>;
}

type Sources = Pick<LibraryRepositories, 'songs' | 'listThemeRecords'>;

export function useSongsLibrary({ songs: repository, listThemeRecords }: Sources): SongsLibrary {
  const [songs, setSongs] = useState<Song[]>(() => getCachedSongs() ?? []);
  const [themes, setThemes] = useState<ThemeRecord[]>(() => getCachedThemes() ?? []);
  const [loading, setLoading] = useState(true);
  const [loadFailed, setLoadFailed] = useState(false);
  const [guard] = useState(createRequestGuard);
  const mounted = useRef(false);

  useEffect(() => {
    mounted.current = true;
    const ticket = guard.begin();
    Promise.all([repository.list(), listThemeRecords()])
      .then(
        ([songList, themeList]) => {
          if (!mounted.current) return;
          setLoadFailed(false);
          // A create, save or delete since the load began wins over its answer.
          if (!ticket.isCurrent()) return;
          setSongs(songList);
          setThemes(themeList);
          setCachedSongs(songList);
          setCachedThemes(themeList);
        },
        () => {
          if (mounted.current) setLoadFailed(true);
        },
      )
      .finally(() => {
        if (mounted.current) setLoading(false);
      });
    return () => {
      mounted.current = false;
    };
  }, [guard, repository, listThemeRecords]);

  // Applies one change to the page's list and to the cache's.
  const change = useCallback((edit: (list: Song[]) => Song[]) => {
    const cached = getCachedSongs();
    if (cached !== null) setCachedSongs(edit(cached));
    if (mounted.current) setSongs(edit);
  }, []);

  const create = useCallback(
    async (input: SongInput) => {
      guard.bump();
      const song = await repository.create(input);
      guard.bump();
      change((list) => [song, ...list.filter((item) => item.id !== song.id)]);
      return song;
    },
    [change, guard, repository],
  );

  const update = useCallback(
    async (id: string, patch: SongPatch) => {
      guard.bump();
      const song = await repository.update(id, patch);
      guard.bump();
      change((list) => list.map((item) => (item.id === id ? song : item)));
      return song;
    },
    [change, guard, repository],
  );

  const remove = useCallback(
    async (id: string) => {
      await repository.delete(id);
      guard.bump();
      change((list) => list.filter((item) => item.id !== id));
    },
    [change, guard, repository],
  );

  return { songs, themes, loading, loadFailed, create, update, remove };
}
