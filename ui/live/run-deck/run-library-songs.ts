// The songs the in-run "Add to program" sheet lists for a search: the library's songs
// the program does not hold yet, matched by title and artist as typed and by lyrics
// through the library's index, in the library's order.
import { librarySongMatches } from '../../programs/builder/builder-model';
import type { SongRowMatches, SongSummary } from '../../library/songs/song-repository';

export function runLibrarySongsLeft(
  songs: readonly SongSummary[],
  inProgram: ReadonlySet<string>,
  query: string,
  /** The index's answer for the query, or null while it is not in. */
  lyricHits: SongRowMatches | null,
): SongSummary[] {
  return librarySongMatches(
    songs.filter((song) => !inProgram.has(song.id)),
    query,
    lyricHits,
  );
}
