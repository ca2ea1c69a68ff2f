// The palette's song rows from the library's search index, lyrics included: the
// warm cache holds the songs without their lyrics, so it can match only titles
// and artists at once. Asked a short pause after the last keystroke, as the
// Bible rows are; an answer counts only for the query it was asked for.
import { useEffect, useState } from 'react';
import { getCachedSongs, type CachedSong } from '../../library/library-cache';
import type { SongRepository, SongRowMatches } from '../../library/songs/song-repository';
import { PALETTE_BIBLE_DELAY_MS } from './palette-items';

/** The songs matching a query, in library order, at most `limit`. */
export type SongSearch = (query: string, limit: number) => Promise<CachedSong[]>;

interface Answered {
  query: string;
  songs: CachedSong[];
}

export function useSongHits(
  query: string,
  limit: number,
  search: SongSearch | undefined,
): CachedSong[] | undefined {
  const [answered, setAnswered] = useState<Answered | null>(null);
  const trimmed = query.trim();

  useEffect(() => {
    if (search === undefined || trimmed === '') return;
    let stale = false;
    const timer = window.setTimeout(() => {
      search(trimmed, limit).then(
        (songs) => {
          if (!stale) setAnswered({ query: trimmed, songs });
        },
        () => {
          // A failed search keeps the rows the cache gave.
        },
      );
    }, PALETTE_BIBLE_DELAY_MS);
    return () => {
      stale = true;
      window.clearTimeout(timer);
    };
  }, [trimmed, limit, search]);

  return answered !== null && answered.query === trimmed ? answered.songs : undefined;
}

/**
 * The search over the library's index: the matching songs, the first `limit` of
 * them in the cache's (library) order, read whole so each row has its slide count.
 * With the cache in hand the index's rows are enough to pick them from it; without
 * it the ids themselves are needed.
 */
export function indexedSongSearch(
  songs: Pick<SongRepository, 'search' | 'searchRows' | 'getMany'>,
): SongSearch {
  return async (query, limit) => {
    const cached = getCachedSongs();
    let wanted: string[];
    if (cached !== null) {
      const matches = await songs.searchRows(query);
      if (matches === null) return [];
      wanted = pickIds(cached, matches, limit);
    } else {
      const ids = await songs.search(query);
      if (ids === null) return [];
      wanted = [...ids].slice(0, limit);
    }
    if (wanted.length === 0) return [];
    const byId = new Map((await songs.getMany(wanted)).map((song) => [song.id, song]));
    return wanted.flatMap((id) => byId.get(id) ?? []);
  };
}

/** The first `limit` cached songs the matches hold, in the cache's order. */
function pickIds(cached: readonly CachedSong[], matches: SongRowMatches, limit: number): string[] {
  const picked: string[] = [];
  for (const song of cached) {
    if (picked.length === limit) break;
    if (matches.hasRow(song.row)) picked.push(song.id);
  }
  return picked;
}
