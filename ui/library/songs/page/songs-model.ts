// What the songs page shows of the library: the search, filter and sort over
// the repository's list, and the short texts of one row.
import type { Song } from '../song-repository';
import { filterSongs } from '../../../core/search/song-search';
import { countLyricSlides, splitLyricSlides } from '../../lyrics/slide-split';

export type SongSort = 'recent' | 'az';
export type SongFilter = 'all' | 'no-tempo';

export const SONG_SORT_OPTIONS: readonly { value: SongSort; label: string }[] = [
  { value: 'recent', label: 'Recently added' },
  { value: 'az', label: 'A to Z' },
];

export const SONG_FILTERS: readonly { value: SongFilter; label: string }[] = [
  { value: 'all', label: 'All' },
  { value: 'no-tempo', label: 'No tempo' },
];

type TempoFields = Pick<Song, 'tempo' | 'bpm'>;

export const hasNoTempo = (song: TempoFields) => song.tempo === null && song.bpm === null;

export function countSongsWithoutTempo(songs: readonly TempoFields[]): number {
  return songs.filter(hasNoTempo).length;
}

/**
 * The list as shown. Sorting works on a copy: the repository's order (newest
 * first) is what "Recently added" shows, and the warm cache keeps it.
 */
export function shownSongs(
  songs: readonly Song[],
  search: string,
  filter: SongFilter,
  sort: SongSort,
): Song[] {
  const hits = filterSongs(songs, search);
  const filtered = filter === 'no-tempo' ? hits.filter(hasNoTempo) : hits;
  return sort === 'az' ? [...filtered].sort((a, b) => a.title.localeCompare(b.title)) : filtered;
}

/** The first two lines of the first lyric slide, or null when the song has none. */
export function songPreviewLine(lyrics: string): string | null {
  if (countLyricSlides(lyrics) === 0) return null;
  const lines = splitLyricSlides(lyrics)[0]?.lines.slice(0, 2) ?? [];
  return lines.length === 0 ? null : lines.join(' / ');
}

export function slideCountLabel(count: number): string {
  return `${count} ${count === 1 ? 'slide' : 'slides'}`;
}

/** The tempo shown on a row: the song's tempo, else its BPM, else none. */
export function songTempoLabel(song: TempoFields): string | null {
  const tempo = song.tempo ?? song.bpm;
  return tempo === null ? null : `${tempo} BPM`;
}

/** The delete confirmation, naming the programs whose setlists lose the song. */
export function deleteSongQuestion(title: string, programCount: number): string {
  const question = `Delete “${title}”?`;
  if (programCount <= 0) return question;
  const used =
    programCount === 1
      ? 'It is in 1 program; that setlist will no longer show it.'
      : `It is in ${programCount} programs; those setlists will no longer show it.`;
  return `${question}\n\n${used}`;
}
