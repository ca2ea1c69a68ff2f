// The songs page's lists: shown first from the warm library cache, reloaded
// from the repositories, and kept in step with the cache after every change.
// The load reads the first screenful whole with the library's counts, draws it,
// then reads the whole list, which holds no lyrics; the songs whose rows are
// drawn later are read whole a screenful at a time, and only a bounded number
// of them is kept.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  getCachedSongs,
  getCachedThemes,
  setCachedSongs,
  setCachedThemes,
  type CachedSong,
} from '../../library-cache';
import type { LibraryRepositories } from '../../repositories';
import type { Song, SongInput, SongListHead, SongPatch } from '../song-repository';
import { createRequestGuard } from '../../shared/request-guard';
import { countSongsWithoutTempo } from './songs-model';
import type { ThemeRecord } from '../../themes/theme-look';

export interface SongsLibrary {
  /** The library's songs, or only its first screenful until `complete`. */
  songs: CachedSong[];
  /** Whether `songs` is the whole list (it is, but for the first screenful of a load). */
  complete: boolean;
  /** Songs in the library, and those with neither tempo nor BPM, over every song. */
  total: number;
  withoutTempo: number;
  themes: ThemeRecord[];
  /** The first screenful is not in yet. */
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

/** Rows read whole before the list, so the first screen is drawn whole at once. */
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

type Counts = Pick<SongListHead, 'total' | 'withoutTempo'>;

export function useSongsLibrary({ songs: repository, listThemeRecords }: Sources): SongsLibrary {
  const [songs, setSongs] = useState<CachedSong[]>(() => getCachedSongs() ?? []);
  // The counts of the library while `songs` holds its first screenful only.
  const [headCounts, setHeadCounts] = useState<Counts | null>(null);
  // Bumped to read the whole list (again): after the first screenful is drawn,
  // and when a change made since the list was asked for outdates its answer.
  const [listReads, setListReads] = useState(0);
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
    Promise.all([repository.listHead(FIRST_ROWS), listThemeRecords()])
      .then(
        ([head, themeList]) => {
          if (!mounted.current) return;
          setLoadFailed(false);
          // A create, save or delete since the load began wins over its answer.
          if (!ticket.isCurrent()) return;
          setSongs(head.songs);
          setHeadCounts({ total: head.total, withoutTempo: head.withoutTempo });
          setWhole((kept) => keep(kept, head.songs));
          setThemes(themeList);
          setCachedThemes(themeList);
          setListReads(1);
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

  // The whole list, asked once the first screenful is drawn, so its answer (the
  // larger one) does not hold that screen up.
  useEffect(() => {
    if (listReads === 0) return;
    let current = true;
    const ticket = guard.begin();
    repository.list().then(
      (songList) => {
        if (!current || !mounted.current) return;
        // The first screenful must not stay as the list: an answer a change has
        // outdated is asked for again, after that change.
        if (!ticket.isCurrent()) return setListReads((reads) => reads + 1);
        setSongs(songList);
        setHeadCounts(null);
        setCachedSongs(songList);
      },
      () => {
        if (!current || !mounted.current) return;
        setLoadFailed(true);
        // What was shown before the load, with the changes made since.
        const cached = getCachedSongs();
        if (cached !== null) setSongs(cached);
        setHeadCounts(null);
      },
    );
    return () => {
      current = false;
    };
  }, [guard, listReads, repository]);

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

  const complete = headCounts === null;
  const listedWithoutTempo = useMemo(() => countSongsWithoutTempo(songs), [songs]);
  return {
    songs,
    complete,
    total: headCounts?.total ?? songs.length,
    withoutTempo: headCounts?.withoutTempo ?? listedWithoutTempo,
    themes,
    loading,
    loadFailed,
    wholeSong,
    readRows,
    create,
    update,
    remove,
  };
}
