// What the songs page shows of the library: the search, filter and sort over
// the repository's list, and the short texts of one row.
import type { SongListItem, SongRowMatches } from '../song-repository';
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

type TempoFields = Pick<SongListItem, 'tempo' | 'bpm'>;

export const hasNoTempo = (song: TempoFields) => song.tempo === null && song.bpm === null;

export function countSongsWithoutTempo(songs: readonly TempoFields[]): number {
  return songs.filter(hasNoTempo).length;
}

/** The search as matched: trimmed and in lower case; empty matches every song. */
export function searchNeedle(search: string): string {
  return search.trim().toLowerCase();
}

// The page's locale order, as `localeCompare` gives it, without a collator per call.
const titleOrder = new Intl.Collator();

/**
 * The list as shown. A song matches the search by its title or artist, by the
 * lyrics `heldLyrics` gives for the few songs the page holds whole (the rows
 * drawn lately), or by being among `lyricHits`: the rows the library's search
 * index found for this very needle, once it has answered. So the rows on hand
 * answer at once and the index brings the rest of the library.
 * Sorting works on a copy: the repository's order (newest first) is what
 * "Recently added" shows, and the warm cache keeps it.
 */
export function shownSongs<SongLike extends SongListItem>(
  songs: readonly SongLike[],
  needle: string,
  lyricHits: SongRowMatches | null,
  heldLyrics: (song: SongLike) => string | null,
  filter: SongFilter,
  sort: SongSort,
): SongLike[] {
  const hits =
    needle === ''
      ? [...songs]
      : songs.filter(
          (song) =>
            lyricHits?.hasRow(song.row) === true ||
            song.title.toLowerCase().includes(needle) ||
            (song.artist ?? '').toLowerCase().includes(needle) ||
            (heldLyrics(song)?.toLowerCase().includes(needle) ?? false),
        );
  const filtered = filter === 'no-tempo' ? hits.filter(hasNoTempo) : hits;
  return sort === 'az' ? filtered.sort((a, b) => titleOrder.compare(a.title, b.title)) : filtered;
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
