// The songs page's lists: shown first from the warm library cache, reloaded
// from the repositories, and kept in step with the cache after every change.
// The list holds no lyrics; the songs whose rows are drawn are read whole, a
// screenful at a time, and only a bounded number of them is kept.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  getCachedSongs,
  getCachedThemes,
  setCachedSongs,
  setCachedThemes,
  type CachedSong,
} from '../../library-cache';
import type { LibraryRepositories } from '../../repositories';
import type { Song, SongInput, SongPatch } from '../song-repository';
import { createRequestGuard } from '../../shared/request-guard';
import type { ThemeRecord } from '../../themes/theme-look';

export interface SongsLibrary {
  songs: CachedSong[];
  themes: ThemeRecord[];
  loading: boolean;
  loadFailed: boolean;
  /** The whole song of a drawn row, once read (or when the list holds it whole). */
  wholeSong: (song: CachedSong) => Song | null;
  /** Reads the songs of drawn rows that are not held whole yet. */
  readRows: (songs: readonly CachedSong[]) => void;
  create: (input: SongInput) => Promise<Song>;
  update: (id: string, patch: SongPatch) => Promise<Song>;
  remove: (id: string) => Promise<void>;
}

type Sources = Pick<LibraryRepositories, 'songs' | 'listThemeRecords'>;

/** Rows read with the list, so the first screen is drawn whole at once. */
export const FIRST_ROWS = 40;
/** Whole songs kept for drawn rows: a few screens' worth, not the library. */
const KEPT_SONGS = 400;

function isWhole(song: CachedSong): song is Song {
  return typeof song.lyrics === 'string' && typeof song.slideCount === 'number';
}

/** Adds songs to the kept ones, forgetting the longest-kept beyond the bound. */
function keep(kept: ReadonlyMap<string, Song>, songs: readonly Song[]): Map<string, Song> {
  const next = new Map(kept);
  for (const song of songs) {
    next.delete(song.id);
    next.set(song.id, song);
  }
  for (const id of next.keys()) {
    if (next.size <= KEPT_SONGS) break;
    next.delete(id);
  }
  return next;
}

export function useSongsLibrary({ songs: repository, listThemeRecords }: Sources): SongsLibrary {
  const [songs, setSongs] = useState<CachedSong[]>(() => getCachedSongs() ?? []);
  const [themes, setThemes] = useState<ThemeRecord[]>(() => getCachedThemes() ?? []);
  const [whole, setWhole] = useState<ReadonlyMap<string, Song>>(() => new Map());
  const [loading, setLoading] = useState(true);
  const [loadFailed, setLoadFailed] = useState(false);
  const [guard] = useState(createRequestGuard);
  const mounted = useRef(false);
  // Ids asked for and not answered yet, so a redraw does not ask twice.
  const asked = useRef(new Set<string>());

  const readWhole = useCallback(
    async (ids: readonly string[]): Promise<Song[]> => {
      for (const id of ids) asked.current.add(id);
      try {
        return await repository.getMany(ids);
      } catch {
        // The row stays without its opening lines and counts; a redraw asks again.
        return [];
      } finally {
        for (const id of ids) asked.current.delete(id);
      }
    },
    [repository],
  );

  useEffect(() => {
    mounted.current = true;
    const ticket = guard.begin();
    // The first rows the cache names are read whole alongside the list, so the
    // first screen waits for one round trip, not two; only rows the fresh list
    // puts first that the cache did not are read after it.
    const cachedFirst = (getCachedSongs() ?? []).slice(0, FIRST_ROWS).map((song) => song.id);
    const early = readWhole(cachedFirst);
    Promise.all([repository.list(), listThemeRecords(), early])
      .then(
        async ([songList, themeList, readEarly]) => {
          if (!mounted.current) return;
          setLoadFailed(false);
          // A create, save or delete since the load began wins over its answer.
          if (!ticket.isCurrent()) return;
          const early = new Set(readEarly.map((song) => song.id));
          const late = songList
            .slice(0, FIRST_ROWS)
            .map((song) => song.id)
            .filter((id) => !early.has(id));
          const first = [...readEarly, ...(late.length === 0 ? [] : await readWhole(late))];
          if (!mounted.current || !ticket.isCurrent()) return;
          setSongs(songList);
          setThemes(themeList);
          setWhole((kept) => keep(kept, first));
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
  }, [guard, readWhole, repository, listThemeRecords]);

  const wholeSong = useCallback(
    (song: CachedSong): Song | null => whole.get(song.id) ?? (isWhole(song) ? song : null),
    [whole],
  );

  const readRows = useCallback(
    (drawn: readonly CachedSong[]) => {
      const missing = drawn
        .filter((song) => !whole.has(song.id) && !isWhole(song) && !asked.current.has(song.id))
        .map((song) => song.id);
      if (missing.length === 0) return;
      void readWhole(missing).then((read) => {
        if (mounted.current && read.length > 0) setWhole((kept) => keep(kept, read));
      });
    },
    [readWhole, whole],
  );

  // Applies one change to the page's list and to the cache's.
  const change = useCallback((edit: (list: CachedSong[]) => CachedSong[]) => {
    const cached = getCachedSongs();
    if (cached !== null) setCachedSongs(edit(cached));
    if (mounted.current) setSongs(edit);
  }, []);

  const held = useCallback((song: Song) => {
    if (mounted.current) setWhole((kept) => keep(kept, [song]));
  }, []);

  const create = useCallback(
    async (input: SongInput) => {
      guard.bump();
      const song = await repository.create(input);
      guard.bump();
      change((list) => [song, ...list.filter((item) => item.id !== song.id)]);
      held(song);
      return song;
    },
    [change, guard, held, repository],
  );

  const update = useCallback(
    async (id: string, patch: SongPatch) => {
      guard.bump();
      const song = await repository.update(id, patch);
      guard.bump();
      change((list) => list.map((item) => (item.id === id ? song : item)));
      held(song);
      return song;
    },
    [change, guard, held, repository],
  );

  const remove = useCallback(
    async (id: string) => {
      await repository.delete(id);
      guard.bump();
      change((list) => list.filter((item) => item.id !== id));
    },
    [change, guard, repository],
  );

  return { songs, themes, loading, loadFailed, wholeSong, readRows, create, update, remove };
}
