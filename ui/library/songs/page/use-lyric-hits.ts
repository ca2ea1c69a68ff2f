// The songs the library's search index finds for the typed search, lyrics
// included. Each keystroke asks the index once; an answer counts only for the
// needle it was asked for, so a late answer never shows under a newer search,
// and is not even read: its ids are read when first looked up.
import { useEffect, useState } from 'react';
import type { SongMatches, SongRepository } from '../song-repository';

const NO_SONG: SongMatches = { has: () => false };

interface Answered {
  needle: string;
  matches: SongMatches;
}

/**
 * The ids matching `needle` once the index has answered for it, else null (the
 * page meanwhile matches titles and artists, which it holds).
 */
export function useLyricHits(
  songs: Pick<SongRepository, 'searchMatches'>,
  needle: string,
  /** Changes whenever the library changes, so the hits are asked again. */
  libraryVersion: unknown,
): SongMatches | null {
  const [answered, setAnswered] = useState<Answered | null>(null);

  useEffect(() => {
    if (needle === '') return;
    let stale = false;
    songs.searchMatches(needle).then(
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
