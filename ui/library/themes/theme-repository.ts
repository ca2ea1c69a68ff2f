// The themes repository. Built-in themes (is_default 1) are seeded by the
// migrations and can be neither edited nor deleted.
import { themeRecordFromRow } from './look-reader';
import { validateParticleSettings, validateScrollSpeed } from './look-validator';
import type { ParticleSettings, ThemeRecord } from './theme-look';
import { nowIso } from '../../core/db';
import { newRowId, refuse, type RepositoryContext } from '../../core/db/repository-context';

export const THEME_COLUMNS =
  'id, title, background, transition, font_size, custom_color, custom_font_px, effect, scroll_speed, text_case, font_weight, font_family, particle, is_default, created_at, updated_at';

// Field name → column; the order is the order of the look columns.
const LOOK_COLUMNS = [
  ['background', 'background'],
  ['transition', 'transition'],
  ['fontSize', 'font_size'],
  ['customColor', 'custom_color'],
  ['customFontPx', 'custom_font_px'],
  ['effect', 'effect'],
  ['textCase', 'text_case'],
  ['fontWeight', 'font_weight'],
  ['fontFamily', 'font_family'],
] as const;

type LookField = (typeof LOOK_COLUMNS)[number][0];

/** The motion fields are checked before they are written; the others are stored as given. */
export interface ThemeMotionInput {
  scrollSpeed?: number | null;
  particle?: ParticleSettings | null;
}

export type ThemeInput = { title: string } & Partial<Record<LookField, string | number | null>> &
  ThemeMotionInput;
export type ThemePatch = Partial<ThemeInput>;

// Values a new theme takes for a field it leaves out: the table's own defaults.
const CREATE_DEFAULTS: Record<LookField, string | number | null> = {
  background: 'void',
  transition: 'fade',
  fontSize: 'l',
  customColor: null,
  customFontPx: null,
  effect: 'none',
  textCase: 'normal',
  fontWeight: 'medium',
  fontFamily: 'outfit',
};

// An explicit null clears these; for every other field null means "keep".
const CLEARABLE: readonly LookField[] = ['customColor', 'customFontPx'];

export interface ThemeRepository {
  list(): Promise<ThemeRecord[]>;
  get(id: string): Promise<ThemeRecord | null>;
  create(input: ThemeInput): Promise<ThemeRecord>;
  update(id: string, patch: ThemePatch): Promise<ThemeRecord>;
  delete(id: string): Promise<void>;
}

function sqlValue(value: unknown): string | number | null {
  return typeof value === 'string' || typeof value === 'number' ? value : null;
}

// Every look column a write sets, in the order of its values.
const WRITTEN_COLUMNS = [...LOOK_COLUMNS.map(([, column]) => column), 'scroll_speed', 'particle'];

/** The two motion columns; particles off is stored as NULL. Throws on values that do not read. */
function motionValues(scrollSpeed: unknown, particle: unknown): [number, string | null] {
  const settings = validateParticleSettings(particle);
  return [validateScrollSpeed(scrollSpeed), settings.enabled ? JSON.stringify(settings) : null];
}

/** `$from`, `$from+1`, … for `count` values. */
function placeholders(from: number, count: number): string {
  return Array.from({ length: count }, (_, index) => `$${from + index}`).join(', ');
}

/** Every theme row, deleted ones included: songs keep the look of a deleted theme. */
export async function listThemeRecords(context: RepositoryContext): Promise<ThemeRecord[]> {
  const db = await context.database();
  const rows = await db.select(
    `SELECT ${THEME_COLUMNS} FROM themes ORDER BY is_default DESC, title ASC`,
  );
  return rows.map(themeRecordFromRow);
}

export function createThemeRepository(context: RepositoryContext): ThemeRepository {
  async function liveRow(id: string): Promise<Record<string, unknown> | null> {
    const db = await context.database();
    const rows = await db.select(
      `SELECT ${THEME_COLUMNS} FROM themes WHERE id = $1 AND deleted_at IS NULL LIMIT 1`,
      [id],
    );
    return rows[0] ?? null;
  }

  async function get(id: string): Promise<ThemeRecord | null> {
    const row = await liveRow(id);
    return row === null ? null : themeRecordFromRow(row);
  }

  return {
    get,
    async list() {
      const db = await context.database();
      const rows = await db.select(
        `SELECT ${THEME_COLUMNS} FROM themes WHERE deleted_at IS NULL ORDER BY is_default DESC, title ASC`,
      );
      return rows.map(themeRecordFromRow);
    },
    async create(input) {
      const db = await context.database();
      const id = newRowId();
      const now = nowIso();
      const look = LOOK_COLUMNS.map(([field]) =>
        input[field] === undefined ? CREATE_DEFAULTS[field] : sqlValue(input[field]),
      );
      const values = [...look, ...motionValues(input.scrollSpeed, input.particle)];
      const at = values.length + 3;
      await db.execute(
        `INSERT INTO themes (id, title, ${WRITTEN_COLUMNS.join(', ')}, is_default, created_at, updated_at)
         VALUES ($1, $2, ${placeholders(3, values.length)}, 0, $${at}, $${at})`,
        [id, input.title.trim(), ...values, now],
      );
      return (await get(id)) ?? refuse('Could not create theme.');
    },
    async update(id, patch) {
      const row = await liveRow(id);
      if (row === null) refuse('Theme not found.');
      if (row.is_default === 1) refuse('Built-in themes cannot be edited.');
      const title = typeof patch.title === 'string' ? patch.title.trim() : sqlValue(row.title);
      const look = LOOK_COLUMNS.map(([field, column]) => {
        const given = patch[field];
        if (given === undefined) return sqlValue(row[column]);
        if (given === null) return CLEARABLE.includes(field) ? null : sqlValue(row[column]);
        return sqlValue(given);
      });
      const stored = themeRecordFromRow(row);
      const motion = motionValues(
        patch.scrollSpeed === undefined ? stored.scrollSpeed : patch.scrollSpeed,
        patch.particle === undefined ? stored.particle : patch.particle,
      );
      const values = [...look, ...motion];
      const at = values.length + 2;
      const db = await context.database();
      await db.execute(
        `UPDATE themes SET title = $1, ${WRITTEN_COLUMNS.map((column, index) => `${column} = $${index + 2}`).join(', ')},
         updated_at = $${at}, sync_dirty = 1 WHERE id = $${at + 1}`,
        [title, ...values, nowIso(), id],
      );
      return (await get(id)) ?? refuse('Theme not found.');
    },
    async delete(id) {
      const row = await liveRow(id);
      if (row === null) return;
      if (row.is_default === 1) refuse('Built-in themes cannot be deleted.');
      const db = await context.database();
      const now = nowIso();
      await db.execute(
        'UPDATE themes SET deleted_at = $1, updated_at = $1, sync_dirty = 1 WHERE id = $2',
        [now, id],
      );
    },
  };
}
