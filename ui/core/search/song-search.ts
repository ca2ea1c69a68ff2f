export const SEARCH_TEXT_MAX_LENGTH = 80;

export interface SearchableSong {
  title: string;
  artist: string | null;
  lyrics: string;
}

export function clampSearchText(text: string): string {
  return text.slice(0, SEARCH_TEXT_MAX_LENGTH);
}

export function filterSongs<SongLike extends SearchableSong>(
  songs: readonly SongLike[],
  query: string,
): SongLike[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return [...songs];
  return songs.filter(
    (song) =>
      song.title.toLowerCase().includes(needle) ||
      (song.artist ?? '').toLowerCase().includes(needle) ||
      song.lyrics.toLowerCase().includes(needle),
  );
}
