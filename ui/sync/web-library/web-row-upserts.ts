// Writing web library rows into the local tables. A web row is a mirror: it
// carries library_origin 'web', its own id as web_id and clean sync marks,
// and it replaces an earlier web row of the same id but never a local row.
import type { DesktopDatabase } from '../../core/db';
import { countLyricSlides } from '../../library/lyrics/slide-split';
import {
  flag,
  jsonTextOrNull,
  numberOrNull,
  textOr,
  textOrNull,
  timeText,
  type ColumnValues,
} from './web-values';

export type WebTable = 'songs' | 'themes' | 'programs' | 'program_entries';

const WEB_MARKS = {
  library_origin: 'web',
  sync_version: 0,
  sync_dirty: 0,
  last_modified_device_id: null,
};

// Table and column names are ours, never the row's: only values are bound.
async function upsertWebRow(
  database: DesktopDatabase,
  table: WebTable,
  id: string,
  values: ColumnValues,
): Promise<void> {
  const row: ColumnValues = { id, ...values, web_id: id, ...WEB_MARKS };
  const columns = Object.keys(row);
  const updates = columns
    .filter((column) => column !== 'id')
    .map((column) => `${column} = excluded.${column}`)
    .join(', ');
  await database.execute(
    `INSERT INTO ${table} (${columns.join(', ')}) VALUES (${columns.map((_, at) => `$${at + 1}`).join(', ')}) ` +
      `ON CONFLICT(id) DO UPDATE SET ${updates} WHERE ${table}.library_origin = 'web'`,
    Object.values(row),
  );
}

export function upsertWebSong(database: DesktopDatabase, id: string, row: Record<string, unknown>) {
  const lyrics = textOr(row.lyrics, '');
  return upsertWebRow(database, 'songs', id, {
    title: textOr(row.title, ''),
    artist: textOrNull(row.artist),
    lyrics,
    lyric_slides: countLyricSlides(lyrics),
    theme_id: textOrNull(row.theme_id),
    tempo: numberOrNull(row.tempo),
    bpm: numberOrNull(row.bpm),
    audio: jsonTextOrNull(row.audio),
    created_at: timeText(row.created_at),
    updated_at: timeText(row.updated_at),
  });
}

export function upsertWebTheme(
  database: DesktopDatabase,
  id: string,
  row: Record<string, unknown>,
) {
  return upsertWebRow(database, 'themes', id, {
    title: textOr(row.title, ''),
    background: textOr(row.background, 'void'),
    transition: textOr(row.transition, 'fade'),
    font_size: textOr(row.font_size, 'l'),
    custom_color: textOrNull(row.custom_color),
    custom_font_px: numberOrNull(row.custom_font_px),
    effect: textOr(row.effect, 'none'),
    text_case: textOr(row.text_case, 'normal'),
    font_weight: textOr(row.font_weight, 'medium'),
    font_family: textOr(row.font_family, 'outfit'),
    is_default: flag(row.is_default, 'true') ? 1 : 0,
    created_at: timeText(row.created_at),
    updated_at: timeText(row.updated_at),
  });
}

export function upsertWebProgram(
  database: DesktopDatabase,
  id: string,
  row: Record<string, unknown>,
) {
  return upsertWebRow(database, 'programs', id, {
    title: textOr(row.title, ''),
    scheduled_on: textOrNull(row.scheduled_on),
    theme_override_id: textOrNull(row.theme_override_id),
    font_size_override: textOrNull(row.font_size_override),
    custom_font_px: numberOrNull(row.custom_font_px),
    tempo_override: numberOrNull(row.tempo_override),
    override_enabled: flag(row.override_enabled, 'false') ? 0 : 1,
    text_case_override: textOrNull(row.text_case_override),
    font_weight_override: textOrNull(row.font_weight_override),
    font_family_override: textOrNull(row.font_family_override),
    created_at: timeText(row.created_at),
    updated_at: timeText(row.updated_at),
  });
}

export interface WebProgramEntry {
  id: string;
  program_id: string;
  position: number;
  song_id: string | null;
  slide_deck_id: string | null;
  media_id: string | null;
  tag_label: string | null;
  tag_color: string | null;
  audio_override: string | null;
  created_at: string;
  updated_at: string;
}

export function upsertWebEntry(database: DesktopDatabase, entry: WebProgramEntry) {
  const { id, ...values } = entry;
  return upsertWebRow(database, 'program_entries', id, values);
}
