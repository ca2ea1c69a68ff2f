// The songs the library's search index finds for the typed search, lyrics
// included. Each keystroke asks the index once; an answer counts only for the
// needle it was asked for, so a late answer never shows under a newer search,
// and is not even read: its ids are read when first looked up.
import { useEffect, useState } from 'react';
import type { SongMatches, SongRepository, SongRowMatches } from '../song-repository';

const NO_SONG: SongMatches = { has: () => false };
const NO_ROW: SongRowMatches = { hasRow: () => false };

interface Answered<Matches> {
  needle: string;
  matches: Matches;
}

/** The index's answer for `needle` once it is in, else null. */
function useIndexAnswer<Matches>(
  ask: (needle: string) => Promise<Matches | null>,
  none: Matches,
  needle: string,
  libraryVersion: unknown,
): Matches | null {
  const [answered, setAnswered] = useState<Answered<Matches> | null>(null);

  useEffect(() => {
    if (needle === '') return;
    let stale = false;
    ask(needle).then(
      (matches) => {
        if (!stale) setAnswered({ needle, matches: matches ?? none });
      },
      () => {
        // A failed search leaves the title and artist matches.
      },
    );
    return () => {
      stale = true;
    };
  }, [ask, none, needle, libraryVersion]);

  return answered !== null && answered.needle === needle ? answered.matches : null;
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
  return useIndexAnswer(songs.searchMatches, NO_SONG, needle, libraryVersion);
}

/**
 * The same for a list whose songs carry their rows (the light rows of the builder's
 * panel and the run deck's sheet): the index answers with rows, without a read of
 * the songs table to turn them into ids.
 */
export function useLyricRows(
  songs: Pick<SongRepository, 'searchRows'>,
  needle: string,
  libraryVersion: unknown,
): SongRowMatches | null {
  return useIndexAnswer(songs.searchRows, NO_ROW, needle, libraryVersion);
}
