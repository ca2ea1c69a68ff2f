// Which tables and columns travel in a sync, and how a value is checked and
// made canonical before it is written or compared.
import type { SyncedTable } from '../../core/db';
import { looseText } from '../loose-text';
import type { SyncEntityType } from '../sync-protocol-types';

// The order in which dirty rows are collected.
export const ENTITY_TABLES: readonly { entityType: SyncEntityType; table: SyncedTable }[] = [
  { entityType: 'song', table: 'songs' },
  { entityType: 'theme', table: 'themes' },
  { entityType: 'program', table: 'programs' },
  { entityType: 'program_entry', table: 'program_entries' },
  { entityType: 'media_item', table: 'media_items' },
  { entityType: 'slide_deck', table: 'slide_decks' },
];

export function tableOf(entityType: SyncEntityType): SyncedTable {
  return ENTITY_TABLES.find((each) => each.entityType === entityType)!.table;
}

// The columns a pulled entity may write; library_origin and web_id travel in
// pushed payloads but are never taken from a pulled one.
export const SYNC_PAYLOAD_COLUMNS: Readonly<Record<SyncedTable, readonly string[]>> = {
  songs: [
    'id',
    'title',
    'artist',
    'lyrics',
    'theme_id',
    'tempo',
    'bpm',
    'audio',
    'created_at',
    'updated_at',
    'deleted_at',
  ],
  themes: [
    'id',
    'title',
    'background',
    'transition',
    'font_size',
    'custom_color',
    'custom_font_px',
    'effect',
    'text_case',
    'font_weight',
    'font_family',
    'is_default',
    'created_at',
    'updated_at',
    'deleted_at',
  ],
  programs: [
    'id',
    'title',
    'scheduled_on',
    'theme_override_id',
    'font_size_override',
    'custom_font_px',
    'text_case_override',
    'font_weight_override',
    'font_family_override',
    'tempo_override',
    'override_enabled',
    'created_at',
    'updated_at',
    'deleted_at',
  ],
  program_entries: [
    'id',
    'program_id',
    'position',
    'song_id',
    'slide_deck_id',
    'media_id',
    'tag_label',
    'tag_color',
    'audio_override',
    'created_at',
    'updated_at',
    'deleted_at',
  ],
  media_items: [
    'id',
    'title',
    'kind',
    'relative_path',
    'mime_type',
    'slide_count',
    'scenes',
    'created_at',
    'updated_at',
    'deleted_at',
  ],
  slide_decks: ['id', 'title', 'scenes', 'created_at', 'updated_at', 'deleted_at'],
};

// This computer's own marks: never sent, never compared.
export const SYNC_BOOKKEEPING_COLUMNS = ['sync_version', 'sync_dirty', 'last_modified_device_id'];

// Stored here but not named by the sync protocol (a theme's scroll speed and
// particles, a song's stored slide count): never sent, never compared, and a pulled
// row leaves them alone (a pulled song's new lyrics clear its count, which this
// computer counts again).
export const LOCAL_ONLY_COLUMNS = ['scroll_speed', 'particle', 'lyric_slides'];

const INTEGER_COLUMNS = new Set([
  'is_default',
  'position',
  'tempo',
  'bpm',
  'slide_count',
  'custom_font_px',
  'tempo_override',
]);

export const MAX_TEXT_LENGTH = 20000;
export const MAX_ENTITY_ID_LENGTH = 64;
const ENTITY_ID_PATTERN = /^[A-Za-z0-9_-]{1,64}$/;
export const INVALID_ENTITY_ID = 'Invalid entity id';

export function isIntegerColumn(column: string): boolean {
  return column.endsWith('_enabled') || INTEGER_COLUMNS.has(column);
}

export function isValidEntityId(id: string): boolean {
  return ENTITY_ID_PATTERN.test(id);
}

// A value as it may be written: ids come from the entity, integers must be
// whole numbers, everything else is text of bounded length.
export function normalizeSyncValue(
  column: string,
  value: unknown,
  entityId: string,
): string | number | null {
  if (column === 'id') {
    return value === entityId ? entityId.slice(0, MAX_ENTITY_ID_LENGTH) : entityId;
  }
  if (value === null || value === undefined) return null;
  if (isIntegerColumn(column)) {
    const text = typeof value === 'boolean' ? String(Number(value)) : looseText(value);
    // Number('') is 0: an empty text must not pass for a zero.
    const number = text.trim() === '' ? NaN : Number(text);
    if (!Number.isInteger(number)) {
      throw new Error(`Invalid integer for ${column}`);
    }
    return number;
  }
  const text = looseText(value);
  if (text.length > MAX_TEXT_LENGTH) throw new Error(`Value too long for ${column}`);
  return text;
}

// The row's own content, keys in code-unit order: what two sides compare to
// tell whether they hold the same thing.
export function canonicalSyncObject(row: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const key of Object.keys(row).sort()) {
    if (SYNC_BOOKKEEPING_COLUMNS.includes(key) || LOCAL_ONLY_COLUMNS.includes(key)) continue;
    if (row[key] === undefined) continue;
    out[key] = row[key];
  }
  return out;
}

export function canonicalSyncJson(row: Record<string, unknown>): string {
  return JSON.stringify(canonicalSyncObject(row));
}
