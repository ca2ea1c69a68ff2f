// The songs repository. A song shows the look of its theme row even after that
// theme was deleted, so the theme is read without the deleted filter.
import { splitLyricSlides } from '../lyrics/slide-split';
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

export interface Song {
  id: string;
  title: string;
  artist: string | null;
  lyrics: string;
  bpm: number | null;
  tempo: number | null;
  themeId: string | null;
  theme: ThemeLook;
  audio: BackgroundAudioSettings | null;
  createdAt: string;
  updatedAt: string;
  slideCount: number;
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
  list(): Promise<Song[]>;
  get(id: string): Promise<Song | null>;
  /** The songs of these ids that are not deleted, by id, read together. */
  getMany(ids: readonly string[]): Promise<Map<string, Song>>;
  create(input: SongInput): Promise<Song>;
  update(id: string, patch: SongPatch): Promise<Song>;
  delete(id: string): Promise<void>;
  /** How many programs (not deleted) show the song in their setlist. */
  countProgramsUsing(id: string): Promise<number>;
}

export const DEFAULT_SONG_THEME_ID = 'theme-void';

const COLUMNS = 'id, title, artist, lyrics, theme_id, tempo, bpm, audio, created_at, updated_at';
// Ids bound in one statement, well under SQLite's limit on parameters.
const ID_BATCH = 500;

function defaultLook(): ThemeLook {
  return { ...DEFAULT_THEME_LOOK, particle: { ...DEFAULT_PARTICLE_SETTINGS } };
}

function artistOf(value: string | null | undefined): string | null {
  const artist = typeof value === 'string' ? value.trim() : '';
  return artist === '' ? null : artist;
}

/** Looks of theme rows, each read once however many songs name it. */
type ThemeLookCache = Map<string, ThemeLook>;

async function themeLook(
  db: DesktopDatabase,
  themeId: string | null,
  cache: ThemeLookCache,
): Promise<ThemeLook> {
  if (themeId === null) return defaultLook();
  const known = cache.get(themeId);
  if (known !== undefined) return known;
  const rows = await db.select(`SELECT ${THEME_COLUMNS} FROM themes WHERE id = $1 LIMIT 1`, [
    themeId,
  ]);
  const look = rows[0] === undefined ? defaultLook() : themeLookFromRow(rows[0]);
  cache.set(themeId, look);
  return look;
}

/** Fills the cache with the looks of every theme these song rows name, in one read. */
async function readThemeLooks(
  db: DesktopDatabase,
  rows: readonly Record<string, unknown>[],
  cache: ThemeLookCache,
): Promise<void> {
  const ids = [...new Set(rows.flatMap((row) => textOrNull(row.theme_id) ?? []))].filter(
    (id) => !cache.has(id),
  );
  if (ids.length === 0) return;
  const themes = await db.select(
    `SELECT ${THEME_COLUMNS} FROM themes WHERE id IN (${ids.map((_, i) => `$${i + 1}`).join(', ')})`,
    ids,
  );
  for (const theme of themes) cache.set(textOf(theme.id), themeLookFromRow(theme));
  for (const id of ids) if (!cache.has(id)) cache.set(id, defaultLook());
}

async function songFromRow(
  db: DesktopDatabase,
  row: Record<string, unknown>,
  cache: ThemeLookCache,
): Promise<Song> {
  const themeId = textOrNull(row.theme_id);
  const lyrics = textOf(row.lyrics);
  return {
    id: textOf(row.id),
    title: textOf(row.title),
    artist: textOrNull(row.artist),
    lyrics,
    bpm: numberOrNull(row.bpm),
    tempo: numberOrNull(row.tempo),
    themeId,
    theme: await themeLook(db, themeId, cache),
    audio: readStoredBackgroundAudio(row.audio),
    createdAt: textOf(row.created_at),
    updatedAt: textOf(row.updated_at),
    slideCount: splitLyricSlides(lyrics).length,
  };
}

export function createSongRepository(context: RepositoryContext): SongRepository {
  async function get(id: string): Promise<Song | null> {
    const db = await context.database();
    const rows = await db.select(
      `SELECT ${COLUMNS} FROM songs WHERE id = $1 AND deleted_at IS NULL LIMIT 1`,
      [id],
    );
    return rows[0] === undefined ? null : songFromRow(db, rows[0], new Map());
  }

  async function getMany(ids: readonly string[]): Promise<Map<string, Song>> {
    const db = await context.database();
    const cache: ThemeLookCache = new Map();
    const songs = new Map<string, Song>();
    const unique = [...new Set(ids)];
    for (let start = 0; start < unique.length; start += ID_BATCH) {
      const batch = unique.slice(start, start + ID_BATCH);
      const rows = await db.select(
        `SELECT ${COLUMNS} FROM songs WHERE deleted_at IS NULL AND id IN (${batch.map((_, i) => `$${i + 1}`).join(', ')})`,
        batch,
      );
      await readThemeLooks(db, rows, cache);
      for (const row of rows) {
        const song = await songFromRow(db, row, cache);
        songs.set(song.id, song);
      }
    }
    return songs;
  }

  return {
    get,
    getMany,
    async list() {
      const db = await context.database();
      const rows = await db.select(
        `SELECT ${COLUMNS} FROM songs WHERE deleted_at IS NULL ORDER BY created_at DESC`,
      );
      const cache: ThemeLookCache = new Map();
      const songs: Song[] = [];
      for (const row of rows) songs.push(await songFromRow(db, row, cache));
      return songs;
    },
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
        `INSERT INTO songs (id, title, artist, lyrics, theme_id, tempo, bpm, audio, created_at, updated_at, deleted_at)
         VALUES ($1, $2, $3, $4, $5, $6, $7, NULL, $8, $8, NULL)`,
        [
          id,
          title,
          artistOf(input.artist),
          lyrics,
          input.themeId ?? DEFAULT_SONG_THEME_ID,
          input.tempo ?? null,
          input.bpm ?? null,
          now,
        ],
      );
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
        `UPDATE songs SET title = $1, artist = $2, lyrics = $3, theme_id = $4, tempo = $5, bpm = $6,
         updated_at = $7, sync_dirty = 1 WHERE id = $8`,
        [title, artist, lyrics, themeId, tempo, bpm, nowIso(), id],
      );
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
