// The columns that give a song's lyric slide count (library/songs/slide-counts.ts),
// apart so the programs list's first script can send its statements without the
// lyrics splitting.

/**
 * The count column and, for a song not counted yet, its lyrics (null otherwise), for
 * `storedSlideCount`; `table` is the songs table's name or alias in the query.
 */
export function slideCountColumns(table: string): string {
  return `${table}.lyric_slides AS lyric_slides,
    CASE WHEN ${table}.lyric_slides IS NULL THEN ${table}.lyrics END AS uncounted_lyrics`;
}
