// The songs repository. A song shows the look of its theme row even after that
// theme was deleted, so the theme is read without the deleted filter.
import { countLyricSlides, splitLyricSlides } from '../lyrics/slide-split';
import { themeLookFromRow } from '../themes/look-reader';
import {
  DEFAULT_PARTICLE_SETTINGS,
  DEFAULT_THEME_LOOK,
  type ThemeLook,
} from '../themes/theme-look';
import { nowIso, type DesktopDatabase } from '../../core/db';
import { readStoredBackgroundAudio, type BackgroundAudioSettings } from '../audio/background-audio';
import {
  newRowId,
  numberOrNull,
  refuse,
  textOf,
  textOrNull,
  type RepositoryContext,
} from '../../core/db/repository-context';
import { THEME_COLUMNS } from '../themes/theme-repository';
import { jsonRows } from '../../core/db/json-rows';
import {
  rowOf,
  readSongSummaries,
  readSongSummaryHead,
  type SongSummary,
  type SongSummaryHead,
} from './song-summaries';
import {
  fillMissingSearchGrams,
  gramsFoundSql,
  gramTestOf,
  storeSearchGrams,
  UNFILLED_SQL,
  type SongTexts,
} from './search-grams';

export type { SongSummary, SongSummaryHead } from './song-summaries';

/**
 * A song as the whole-library list holds it: what a row shows before the song is
 * read whole (no lyrics, audio or look), so a list of 10,000 songs stays small.
 * The rows on screen read the rest with `getMany`.
 */
export interface SongListItem {
  id: string;
  title: string;
  artist: string | null;
  bpm: number | null;
  tempo: number | null;
  createdAt: string;
  /** Its row in the songs table, which `searchRows` answers in. */
  row?: number;
}

/** A song with its look and its last change, as a setlist row or the editor shows it. */
export interface SongWithLook extends SongListItem {
  themeId: string | null;
  theme: ThemeLook;
  updatedAt: string;
}

export interface Song extends SongWithLook {
  lyrics: string;
  audio: BackgroundAudioSettings | null;
  slideCount: number;
}

/** The first songs of the list, whole, and counts over every song of the library. */
export interface SongListHead {
  songs: Song[];
  total: number;
  /** Songs with neither tempo nor BPM. */
  withoutTempo: number;
}

/** Whether a song the repository read is among a search's matches, by its `row`. */
export interface SongRowMatches {
  hasRow(row: number | undefined): boolean;
}

export interface SongInput {
  title: string;
  artist?: string | null;
  lyrics: string;
  themeId?: string | null;
  tempo?: number | null;
  bpm?: number | null;
}

export interface SongPatch {
  title?: string | null;
  artist?: string | null;
  lyrics?: string | null;
  themeId?: string | null;
  tempo?: number | null;
  bpm?: number | null;
}

export interface SongRepository {
  /** Every song, newest first, without lyrics, audio or look. */
  list(): Promise<SongListItem[]>;
  /** The first `limit` songs in `list`'s order, whole, with the library's counts. */
  listHead(limit: number): Promise<SongListHead>;
  /** Every song, newest first, with its slide count but without lyrics or audio. */
  listSummaries(): Promise<SongSummary[]>;
  /** The first `limit` songs of `listSummaries`, with the number of live songs. */
  listSummaryHead(limit: number): Promise<SongSummaryHead>;
  /** Every song, newest first, whole. */
  listFull(): Promise<Song[]>;
  /** The given songs whole (deleted or unknown ones left out), in one read. */
  getMany(ids: readonly string[]): Promise<Song[]>;
  /**
   * The ids of the songs whose title, artist or lyrics hold the query (trimmed,
   * any case), or null for a blank query, which every song matches.
   */
  search(query: string): Promise<Set<string> | null>;
  /**
   * The songs `search` finds, by their rows (deleted songs' rows among them, which
   * no list holds), answered by the index alone: for a blank query null.
   */
  searchRows(query: string): Promise<SongRowMatches | null>;
  get(id: string): Promise<Song | null>;
  create(input: SongInput): Promise<Song>;
  update(id: string, patch: SongPatch): Promise<Song>;
  delete(id: string): Promise<void>;
  /** How many programs (not deleted) show the song in their setlist. */
  countProgramsUsing(id: string): Promise<number>;
}

export const DEFAULT_SONG_THEME_ID = 'theme-void';

const COLUMNS =
  'id, title, artist, lyrics, theme_id, tempo, bpm, audio, created_at, updated_at, rowid AS song_row';

function defaultLook(): ThemeLook {
  return { ...DEFAULT_THEME_LOOK, particle: { ...DEFAULT_PARTICLE_SETTINGS } };
}

/**
 * Stores a saved song's search sets. The song is saved whatever comes of it: a song
 * without sets is matched by reading its texts, and the next search fills them, so
 * a failure here must not report the save as failed (the user would save again).
 */
async function storeSearchGramsAfterSave(db: DesktopDatabase, song: SongTexts): Promise<void> {
  try {
    await storeSearchGrams(db, [song]);
  } catch (error) {
    console.error('Songs: storing the search sets failed:', error);
  }
}

function artistOf(value: string | null | undefined): string | null {
  const artist = typeof value === 'string' ? value.trim() : '';
  return artist === '' ? null : artist;
}

/** The looks of the themes the rows name, read in one query however many rows name them. */
async function themeLooks(
  db: DesktopDatabase,
  rows: readonly Record<string, unknown>[],
): Promise<Map<string, ThemeLook>> {
  const ids = [...new Set(rows.map((row) => textOrNull(row.theme_id)))].filter(
    (id): id is string => id !== null,
  );
  const looks = new Map<string, ThemeLook>();
  if (ids.length === 0) return looks;
  const themeRows = await db.select(
    `SELECT ${THEME_COLUMNS} FROM themes WHERE id IN (${placeholders(ids.length)})`,
    ids,
  );
  for (const row of themeRows) looks.set(textOf(row.id), themeLookFromRow(row));
  return looks;
}

function withLookFromRow(
  row: Record<string, unknown>,
  looks: Map<string, ThemeLook>,
): SongWithLook {
  const themeId = textOrNull(row.theme_id);
  return {
    id: textOf(row.id),
    title: textOf(row.title),
    artist: textOrNull(row.artist),
    bpm: numberOrNull(row.bpm),
    tempo: numberOrNull(row.tempo),
    themeId,
    // A missing theme row (or none named) shows the default look.
    theme: (themeId === null ? undefined : looks.get(themeId)) ?? defaultLook(),
    createdAt: textOf(row.created_at),
    updatedAt: textOf(row.updated_at),
  };
}

/**
 * The list as `LIST_JSON` writes it: one array per song, fields in its order.
 * Damaged text or entries give no songs rather than a failure.
 */
function listItemsFromJson(text: unknown): SongListItem[] {
  return jsonRows(text).map(([id, title, artist, tempo, bpm, createdAt, row]) => ({
    id: textOf(id),
    title: textOf(title),
    artist: textOrNull(artist),
    bpm: numberOrNull(bpm),
    tempo: numberOrNull(tempo),
    createdAt: textOf(createdAt),
    ...rowOf(row),
  }));
}

function songFromRow(row: Record<string, unknown>, looks: Map<string, ThemeLook>): Song {
  const lyrics = textOf(row.lyrics);
  return {
    ...withLookFromRow(row, looks),
    lyrics,
    audio: readStoredBackgroundAudio(row.audio),
    slideCount: splitLyricSlides(lyrics).length,
    ...rowOf(row.song_row),
  };
}

/**
 * The live songs in the list's order, newest first. The songs_listed index holds
 * them in this order with the list's fields, so neither a screenful nor the whole
 * list steps over the songs' lyrics; id orders songs written in one millisecond.
 */
const LISTED = 'FROM songs WHERE deleted_at IS NULL ORDER BY created_at DESC, id';

/**
 * The whole list as one text of JSON arrays. A row object per song repeated every
 * column name and cost the host a value per field to encode: at 10,000 songs the
 * answer was 2.3 MB, and its bytes were most of the page's wait. The subquery's
 * order is the aggregate's (an ordered subquery is not merged into an aggregate).
 */
const LIST_JSON = `SELECT json_group_array(json_array(id, title, artist, tempo, bpm, created_at, rowid)) AS list
  FROM (SELECT id, title, artist, tempo, bpm, created_at, rowid ${LISTED})`;

/** `$1, $2, …` for a list of values bound by position. */
function placeholders(count: number): string {
  return Array.from({ length: count }, (_, index) => `$${index + 1}`).join(', ');
}

/**
 * The query as the trigram index reads it: one phrase, so it matches as a
 * substring. Inner double quotes are doubled, the phrase syntax's escape.
 */
function trigramPhrase(needle: string): string {
  return `"${needle.replaceAll('"', '""')}"`;
}

/**
 * A LIKE pattern that holds the needle anywhere. LIKE folds the case of ASCII
 * letters only, as `lower` does, so it matches what `instr(lower(…))` matched
 * without writing a lower-case copy of every lyric first.
 */
function likePattern(needle: string): string {
  return `%${needle.replace(/[\\%_]/g, (special) => `\\${special}`)}%`;
}

/** The trigram index matches runs of three characters (code points), and no shorter query. */
const TRIGRAM_LENGTH = 3;

interface SearchNeedle {
  /** What the query binds as `$1`, and `$2` for the search sets' bit. */
  bound: (string | number)[];
  /**
   * The row ids (deleted songs' too) an index finds: the trigram index, or the
   * songs' search sets for a key of one or two letters or digits. Null for any
   * other short key, which only reading every song's texts answers.
   */
  found: string | null;
  /** Whether the answer says if some song still lacks its search sets. */
  asksUnfilled: boolean;
}

/** The texts a LIKE pattern bound as `$1` matches. */
const TEXTS_LIKE = `(title LIKE $1 ESCAPE '\\' OR artist LIKE $1 ESCAPE '\\' OR lyrics LIKE $1 ESCAPE '\\')`;

/** The live songs a LIKE pattern bound as `$1` matches, by reading every row. */
const SCANNED_LIVE = `deleted_at IS NULL AND ${TEXTS_LIKE}`;

function searchNeedleOf(query: string): SearchNeedle | null {
  const needle = query.trim().toLowerCase();
  if (needle === '') return null;
  if ([...needle].length >= TRIGRAM_LENGTH) {
    return {
      bound: [trigramPhrase(needle)],
      found: 'SELECT rowid FROM songs_fts WHERE songs_fts MATCH $1',
      asksUnfilled: false,
    };
  }
  const grams = gramTestOf(needle);
  return grams === null
    ? { bound: [likePattern(needle)], found: null, asksUnfilled: false }
    : {
        bound: [likePattern(needle), grams.bit],
        found: gramsFoundSql(grams.column, TEXTS_LIKE),
        asksUnfilled: true,
      };
}

/**
 * The live songs an index finds. They are checked against a covering index that
 * holds each song's id and deletion instead of looking up each found row with its
 * lyrics: a broad query finds most of the library. The '+' keeps the planner from
 * those lookups.
 */
function liveFound(found: string): string {
  return `deleted_at IS NULL AND +rowid IN (${found})`;
}

/**
 * The rows `found` names (`SearchNeedle.found`, or the scan's) as one text, "3,17,…".
 * Written from the index alone: mapping the rows to ids stepped over every live
 * song and cost a broad key at 10,000 songs three times the index's own read.
 */
function rowsQuery({ found, asksUnfilled }: SearchNeedle): string {
  const unfilled = asksUnfilled ? `, ${UNFILLED_SQL} AS unfilled` : '';
  const rows = found ?? `SELECT rowid FROM songs WHERE ${SCANNED_LIVE}`;
  return `WITH found (song_row) AS (${rows})
    SELECT (SELECT group_concat(song_row) FROM found) AS rows${unfilled}`;
}

/**
 * Rows below this are held a byte each (SQLite numbers a table's rows from 1 up, one
 * per insert); any beyond, in a set, so no answer asks for more than these bytes.
 */
const BYTE_ROWS = 2 ** 24;

/**
 * The answer of `rowsQuery`, its rows read only when first asked, so an answer the
 * page no longer wants (a newer key's is on its way) costs no more than it took to
 * arrive. Damaged text matches no song.
 */
function songRowMatchesFromRow(row: Record<string, unknown> | undefined): SongRowMatches {
  let found: { low: Uint8Array; high: Set<number> } | undefined;
  const read = () => {
    if (found !== undefined) return found;
    let parsed: unknown = [];
    try {
      if (typeof row?.rows === 'string') parsed = JSON.parse(`[${row.rows}]`);
    } catch {
      parsed = [];
    }
    const rows = (Array.isArray(parsed) ? parsed : []).filter(
      (each): each is number => Number.isInteger(each) && each >= 0,
    );
    // A byte per row up to the highest: a set of 8,000 numbers cost ten times as much
    // to build as these 10,000 bytes.
    const low = rows.filter((each) => each < BYTE_ROWS);
    found = {
      low: new Uint8Array(low.reduce((top, each) => Math.max(top, each + 1), 0)),
      high: new Set(rows.filter((each) => each >= BYTE_ROWS)),
    };
    for (const each of low) found.low[each] = 1;
    return found;
  };
  return {
    hasRow(songRow) {
      if (songRow === undefined) return false;
      const { low, high } = read();
      return songRow < BYTE_ROWS ? low[songRow] === 1 : high.has(songRow);
    },
  };
}

export function createSongRepository(context: RepositoryContext): SongRepository {
  // One filling of missing search sets at a time, started by a search that met
  // songs without them and not waited for: the search's answer is exact without
  // them (it reads those songs' texts), and a fill after an import or a sync pull
  // of thousands of songs would hold up that key. A fill that fails leaves the
  // sets missing, so the songs are still matched by reading them; the next search
  // that meets them tries again.
  let filling: Promise<void> | null = null;
  function fillInBackground(db: DesktopDatabase): void {
    filling ??= fillMissingSearchGrams(db)
      .catch(() => undefined)
      .finally(() => {
        filling = null;
      });
  }

  /** A search's one-row answer read by `answer`: null for a blank query. */
  async function searchAnswer<T>(
    query: string,
    statement: (needle: SearchNeedle) => string,
    answer: (row: Record<string, unknown> | undefined) => T,
  ): Promise<T | null> {
    const needle = searchNeedleOf(query);
    if (needle === null) return null;
    const db = await context.database();
    const rows = await db.select(statement(needle), needle.bound);
    if (Number(rows[0]?.unfilled ?? 0) === 1) fillInBackground(db);
    return answer(rows[0]);
  }

  async function get(id: string): Promise<Song | null> {
    const db = await context.database();
    const rows = await db.select(
      `SELECT ${COLUMNS} FROM songs WHERE id = $1 AND deleted_at IS NULL LIMIT 1`,
      [id],
    );
    const row = rows[0];
    return row === undefined ? null : songFromRow(row, await themeLooks(db, [row]));
  }

  return {
    get,
    async list() {
      const db = await context.database();
      const rows = await db.select(LIST_JSON);
      return listItemsFromJson(rows[0]?.list);
    },
    async listHead(limit) {
      const db = await context.database();
      // Asked together, so the looks do not queue behind a read sent after these.
      const [rows, themeRows, counts] = await Promise.all([
        db.select(`SELECT ${COLUMNS} ${LISTED} LIMIT $1`, [limit]),
        db.select(
          `SELECT ${THEME_COLUMNS} FROM themes WHERE id IN
             (SELECT theme_id FROM (SELECT theme_id ${LISTED} LIMIT $1))`,
          [limit],
        ),
        db.select(
          `SELECT COUNT(*) AS total,
             COUNT(CASE WHEN tempo IS NULL AND bpm IS NULL THEN 1 END) AS without_tempo
           FROM songs WHERE deleted_at IS NULL`,
        ),
      ]);
      const looks = new Map(themeRows.map((row) => [textOf(row.id), themeLookFromRow(row)]));
      return {
        songs: rows.map((row) => songFromRow(row, looks)),
        total: Number(counts[0]?.total ?? 0),
        withoutTempo: Number(counts[0]?.without_tempo ?? 0),
      };
    },
    async listSummaries() {
      return readSongSummaries(await context.database());
    },
    async listSummaryHead(limit) {
      return readSongSummaryHead(await context.database(), limit);
    },
    async listFull() {
      const db = await context.database();
      const rows = await db.select(
        `SELECT ${COLUMNS} FROM songs WHERE deleted_at IS NULL ORDER BY created_at DESC`,
      );
      const looks = await themeLooks(db, rows);
      return rows.map((row) => songFromRow(row, looks));
    },
    async getMany(ids) {
      if (ids.length === 0) return [];
      const db = await context.database();
      const rows = await db.select(
        `SELECT ${COLUMNS} FROM songs WHERE deleted_at IS NULL AND id IN (${placeholders(ids.length)})`,
        [...ids],
      );
      const looks = await themeLooks(db, rows);
      return rows.map((row) => songFromRow(row, looks));
    },
    async search(query) {
      const needle = searchNeedleOf(query);
      if (needle === null) return null;
      const db = await context.database();
      const rows = await db.select(
        `SELECT id FROM songs WHERE ${needle.found === null ? SCANNED_LIVE : liveFound(needle.found)}`,
        needle.bound,
      );
      return new Set(rows.map((row) => textOf(row.id)));
    },
    searchRows: (query) => searchAnswer(query, rowsQuery, songRowMatchesFromRow),
    async create(input) {
      const title = input.title.trim();
      const lyrics = input.lyrics.trim();
      if (title === '' || lyrics === '') refuse('Title and lyrics are required.');
      const db = await context.database();
      const id = newRowId();
      const now = nowIso();
      // No theme chosen (absent or null) gives the first built-in, whose look is
      // the default look anyway.
      await db.execute(
        `INSERT INTO songs (id, title, artist, lyrics, lyric_slides, theme_id, tempo, bpm, audio, created_at, updated_at, deleted_at)
         VALUES ($1, $2, $3, $4, $5, $6, $7, $8, NULL, $9, $9, NULL)`,
        [
          id,
          title,
          artistOf(input.artist),
          lyrics,
          countLyricSlides(lyrics),
          input.themeId ?? DEFAULT_SONG_THEME_ID,
          input.tempo ?? null,
          input.bpm ?? null,
          now,
        ],
      );
      await storeSearchGramsAfterSave(db, { id, title, artist: artistOf(input.artist), lyrics });
      return (await get(id)) ?? refuse('Could not save this song.');
    },
    async update(id, patch) {
      const current = await get(id);
      if (current === null) refuse('Song not found.');
      const keep = <T>(given: T | null | undefined, value: T): T =>
        given === undefined || given === null ? value : given;
      const title = keep(patch.title, current.title).trim();
      const lyrics = keep(patch.lyrics, current.lyrics).trim();
      const artist = patch.artist === undefined ? current.artist : artistOf(patch.artist);
      const themeId = patch.themeId === undefined ? current.themeId : patch.themeId;
      const tempo = patch.tempo === undefined ? current.tempo : patch.tempo;
      const bpm = patch.bpm === undefined ? current.bpm : patch.bpm;
      const db = await context.database();
      await db.execute(
        `UPDATE songs SET title = $1, artist = $2, lyrics = $3, lyric_slides = $4, theme_id = $5,
         tempo = $6, bpm = $7, updated_at = $8, sync_dirty = 1 WHERE id = $9`,
        [title, artist, lyrics, countLyricSlides(lyrics), themeId, tempo, bpm, nowIso(), id],
      );
      await storeSearchGramsAfterSave(db, { id, title, artist, lyrics });
      return (await get(id)) ?? refuse('Could not update this song.');
    },
    async delete(id) {
      const db = await context.database();
      const now = nowIso();
      await db.execute(
        'UPDATE songs SET deleted_at = $1, updated_at = $1, sync_dirty = 1 WHERE id = $2 AND deleted_at IS NULL',
        [now, id],
      );
    },

    async countProgramsUsing(id) {
      const db = await context.database();
      const rows = await db.select(
        `SELECT COUNT(DISTINCT e.program_id) AS n FROM program_entries e
           JOIN programs p ON p.id = e.program_id AND p.deleted_at IS NULL
           WHERE e.song_id = $1 AND e.deleted_at IS NULL`,
        [id],
      );
      return Number(rows[0]?.n ?? 0);
    },
  };
}
