// The songs the library's search index finds for the typed search, lyrics
// included. Each keystroke asks the index once; an answer counts only for the
// needle it was asked for, so a late answer never shows under a newer search.
import { useEffect, useState } from 'react';
import type { SongRepository } from '../song-repository';

interface Answered {
  needle: string;
  ids: ReadonlySet<string>;
}

/**
 * The ids matching `needle` once the index has answered for it, else null (the
 * page meanwhile matches titles and artists, which it holds).
 */
export function useLyricHits(
  songs: Pick<SongRepository, 'search'>,
  needle: string,
  /** Changes whenever the library changes, so the hits are asked again. */
  libraryVersion: unknown,
): ReadonlySet<string> | null {
  const [answered, setAnswered] = useState<Answered | null>(null);

  useEffect(() => {
    if (needle === '') return;
    let stale = false;
    songs.search(needle).then(
      (ids) => {
        if (!stale) setAnswered({ needle, ids: ids ?? new Set() });
      },
      () => {
        // A failed search leaves the title and artist matches.
      },
    );
    return () => {
      stale = true;
    };
  }, [songs, needle, libraryVersion]);

  return answered !== null && answered.needle === needle ? answered.ids : null;
}
