// The light rows of every live song, for the lists that show, search and add songs
// without their lyrics (the setlist builder's library panel, the run deck's library).
import type { DesktopDatabase, SqlValue } from '../../core/db';
import { numberOrNull, textOf, textOrNull } from '../../core/db/repository-context';
import { countLyricSlides } from '../lyrics/slide-split';
import { jsonRows } from '../../core/db/json-rows';
import { fillMissingSlideCounts } from './slide-counts';

/**
 * A row of the setlist builder's library panel: what it shows, searches and adds
 * by, with the slide count the lyrics make (at least 1, as `Song` counts). No theme
 * or dates, so 10,000 of them answer small and without a read of their themes.
 */
export interface SongSummary {
  id: string;
  title: string;
  artist: string | null;
  bpm: number | null;
  tempo: number | null;
  slideCount: number;
  /** The song's row in the songs table, which `searchRows` answers in. */
  row?: number;
}

const SUMMARY_ARRAYS =
  'json_group_array(json_array(id, title, artist, tempo, bpm, lyric_slides, rowid))';
const SUMMARY_ROWS = `SELECT id, title, artist, tempo, bpm, lyric_slides, rowid FROM songs
  WHERE deleted_at IS NULL ORDER BY created_at DESC, id`;

/**
 * One text of JSON arrays, newest first, that SQLite writes from the songs_listed
 * index alone (it holds these fields and the slide count): a row object per song
 * cost the bridge 1.65 MB at 10,000 songs and the read stepped into every song's
 * lyrics for the count. The subquery's order is the aggregate's.
 */
export const SONG_SUMMARIES_SQL = `SELECT ${SUMMARY_ARRAYS} AS list FROM (${SUMMARY_ROWS})`;

/** The first `$1` rows of the same list, with the number of live songs. */
const SONG_SUMMARY_HEAD_SQL = `SELECT (SELECT COUNT(*) FROM songs WHERE deleted_at IS NULL) AS total,
    ${SUMMARY_ARRAYS} AS list
  FROM (${SUMMARY_ROWS} LIMIT $1)`;

/** The first rows of the newest-first list and how many songs the whole list holds. */
export interface SongSummaryHead {
  songs: SongSummary[];
  total: number;
}

/**
 * The live songs still without a count after the filling: a song whose lyrics
 * changed while it ran. Normally none; found through the uncounted songs' index.
 */
const UNCOUNTED_SQL = `SELECT id, lyrics FROM songs WHERE lyric_slides IS NULL AND deleted_at IS NULL`;

/** A song's `row` as read, left out when damaged. */
export function rowOf(value: unknown): { row?: number } {
  return typeof value === 'number' && Number.isInteger(value) ? { row: value } : {};
}

/** The rows as `SONG_SUMMARIES_SQL` writes them; damaged text gives no songs, not a failure. */
function summariesFromJson(text: unknown, uncounted: ReadonlyMap<string, number>): SongSummary[] {
  return jsonRows(text).map(([id, title, artist, tempo, bpm, slides, row]) => {
    const songId = textOf(id);
    const count = typeof slides === 'number' ? slides : (uncounted.get(songId) ?? 0);
    return {
      id: songId,
      title: textOf(title),
      artist: textOrNull(artist),
      bpm: numberOrNull(bpm),
      tempo: numberOrNull(tempo),
      // At least one slide, as a whole song counts.
      slideCount: Math.max(1, count),
      ...rowOf(row),
    };
  });
}

/** The list's statement read after the filling, with the songs it leaves uncounted. */
async function readCounted(
  db: DesktopDatabase,
  sql: string,
  parameters: readonly SqlValue[] = [],
): Promise<{ row: Record<string, unknown> | undefined; uncounted: Map<string, number> }> {
  await fillMissingSlideCounts(db);
  // The small answer first: asked after the list, it waited behind the page's
  // taking in of the list's large message before the list could be read.
  const [uncountedRows, listRows] = await Promise.all([
    db.select(UNCOUNTED_SQL),
    db.select(sql, parameters),
  ]);
  const uncounted = new Map(
    uncountedRows.map((row) => [textOf(row.id), countLyricSlides(textOf(row.lyrics))]),
  );
  return { row: listRows[0], uncounted };
}

/** Every live song newest first, with its slide count and without lyrics or audio. */
export async function readSongSummaries(db: DesktopDatabase): Promise<SongSummary[]> {
  const { row, uncounted } = await readCounted(db, SONG_SUMMARIES_SQL);
  return summariesFromJson(row?.list, uncounted);
}

/** The first `limit` songs of `readSongSummaries`' list, and the number of live songs. */
export async function readSongSummaryHead(
  db: DesktopDatabase,
  limit: number,
): Promise<SongSummaryHead> {
  const { row, uncounted } = await readCounted(db, SONG_SUMMARY_HEAD_SQL, [limit]);
  return { songs: summariesFromJson(row?.list, uncounted), total: Number(row?.total ?? 0) };
}
