// The songs the library's search index finds for the typed search, lyrics
// included, by the rows the lists' songs carry. Each keystroke asks the index
// once; an answer counts only for the needle it was asked for, so a late answer
// never shows under a newer search, and is not even read: its rows are read when
// first looked up.
import { useEffect, useState } from 'react';
import type { SongRepository, SongRowMatches } from '../song-repository';

const NO_SONG: SongRowMatches = { hasRow: () => false };

interface Answered {
  needle: string;
  matches: SongRowMatches;
}

/**
 * The rows matching `needle` once the index has answered for it, else null (the
 * page meanwhile matches titles and artists, which it holds).
 */
export function useLyricHits(
  songs: Pick<SongRepository, 'searchRows'>,
  needle: string,
  /** Changes whenever the library changes, so the hits are asked again. */
  libraryVersion: unknown,
): SongRowMatches | null {
  const [answered, setAnswered] = useState<Answered | null>(null);

  useEffect(() => {
    if (needle === '') return;
    let stale = false;
    songs.searchRows(needle).then(
      (matches) => {
        if (!stale) setAnswered({ needle, matches: matches ?? NO_SONG });
      },
      () => {
        // A failed search leaves the title and artist matches.
      },
    );
    return () => {
      stale = true;
    };
  }, [songs, needle, libraryVersion]);

  return answered !== null && answered.needle === needle ? answered.matches : null;
}
