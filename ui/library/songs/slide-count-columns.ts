// The statements of a song's lyric slide count (library/songs/slide-counts.ts), apart
// so the programs list's first script can send them without the lyrics splitting.

/**
 * The count column and, for a song not counted yet, its lyrics (null otherwise), for
 * `storedSlideCount`; `table` is the songs table's name or alias in the query.
 */
export function slideCountColumns(table: string): string {
  return `${table}.lyric_slides AS lyric_slides,
    CASE WHEN ${table}.lyric_slides IS NULL THEN ${table}.lyrics END AS uncounted_lyrics`;
}

/** Songs read and stored per statement by the filling of missing counts. */
export const FILL_BATCH = 500;

/** The next songs without a count after the row id bound as $1, in row order. */
export const UNCOUNTED_SONGS_SQL = `SELECT rowid AS row, id, lyrics FROM songs
       WHERE lyric_slides IS NULL AND rowid > $1 ORDER BY rowid LIMIT ${FILL_BATCH}`;

/** The row id the first read of `UNCOUNTED_SONGS_SQL` starts after. */
export const FIRST_ROW = -1;
