// What the songs' stored search sets say against the songs' texts now, for tests
// that check no writer leaves a set standing for other texts.
import type Database from 'better-sqlite3';
import { searchGramsOf } from '../search-grams';

export interface SearchSetsState {
  /** Songs whose sets are filled but not those of their texts. */
  stale: string[];
  /** Songs whose sets are cleared, to be filled. */
  unfilled: string[];
  /** Songs with no row of sets at all. */
  withoutRow: string[];
}

export const NONE_STALE: SearchSetsState = { stale: [], unfilled: [], withoutRow: [] };

/** Each song's stored sets, in row order, against the sets of its texts. */
export function searchSets(sqlite: Database.Database): SearchSetsState {
  const rows = sqlite
    .prepare(
      `SELECT s.id, s.title, s.artist, s.lyrics, g.song_rowid AS kept, g.* FROM songs s
       LEFT JOIN song_grams g ON g.song_rowid = s.rowid ORDER BY s.rowid`,
    )
    .all() as Record<string, unknown>[];
  const sets: SearchSetsState = { stale: [], unfilled: [], withoutRow: [] };
  for (const row of rows) {
    const id = String(row.id);
    const stored = Object.keys(row)
      .filter((column) => column === 'singles' || column.startsWith('pairs_'))
      .map((column) => row[column]);
    const texts = [row.title, row.artist, row.lyrics] as (string | null)[];
    if (row.kept === null) sets.withoutRow.push(id);
    else if (row.singles === null) sets.unfilled.push(id);
    else if (JSON.stringify(stored) !== JSON.stringify(searchGramsOf(texts))) sets.stale.push(id);
  }
  return sets;
}
