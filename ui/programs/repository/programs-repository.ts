// The programs repository over `programs` and `program_entries`. Every write
// takes one time stamp when it starts and puts it on every row it touches, and
// marks each touched row for the next sync. The plug-in runs one statement per
// call and no transaction spans calls, so a write that renumbers entries is a
// single statement: the host may end between any two calls, and a move or an
// undo half-applied would leave two entries at one position.
import { nowIso, type DesktopDatabase, type SqlValue } from '../../core/db';
import { newRowId, refuse, textOf, type RepositoryContext } from '../../core/db/repository-context';
import { PROGRAM_SUMMARIES_SQL } from './list-statements';
import type { LookOverride } from '../../library/look-override/look-override';
import {
  loadOwnedProgram,
  loadProgramItem,
  loadProgramItems,
  loadProgramLook,
  readLiveProgramRow,
  type ProgramSources,
} from './load-owned-program';
import {
  PROGRAM_ENTRY_LIMIT,
  type OwnedProgram,
  type ProgramItem,
  type ProgramSummary,
  type RestorableEntry,
  type RestorableKind,
} from './program-records';

export interface AddEntryInput {
  programId: string;
  index?: number | null;
}

/** The override columns as `updateProgramOverrideFn` writes them. */
export interface ProgramOverrideWrite {
  enabled: boolean;
  themeId: string | null;
  fontSize: string | null;
  customFontPx: number | null;
  tempoOverride: number | null;
  textCase: string | null;
  fontWeight: string | null;
  fontFamily: string | null;
}

export interface ProgramsRepository {
  listSummaries(): Promise<ProgramSummary[]>;
  getOwned(programId: string): Promise<OwnedProgram | null>;
  /** The program's own look as `getOwned` answers it, without its setlist; null when gone. */
  getLookOverride(programId: string): Promise<LookOverride | null>;
  create(input: { title: string; scheduledOn: string | null }): Promise<{ id: string }>;
  rename(programId: string, title: string): Promise<void>;
  updateSchedule(programId: string, scheduledOn: string | null): Promise<void>;
  delete(programId: string): Promise<void>;
  duplicate(programId: string): Promise<{ id: string }>;
  /**
   * Puts one song, media item or slide deck at the end of the setlist, and answers
   * only the new item (the caller holds the rest), or null when what it shows is gone
   * from the library, so the setlist does not show it.
   */
  appendEntry(input: {
    programId: string;
    kind: RestorableKind;
    refId: string;
  }): Promise<ProgramItem | null>;
  addSong(input: AddEntryInput & { songId: string }): Promise<OwnedProgram>;
  addMedia(input: AddEntryInput & { mediaId: string }): Promise<OwnedProgram>;
  addSlideDeck(input: AddEntryInput & { slideDeckId: string }): Promise<OwnedProgram>;
  removeEntry(programId: string, entryId: string): Promise<OwnedProgram>;
  removeEntries(programId: string, entryIds: readonly string[]): Promise<OwnedProgram>;
  restoreEntries(programId: string, entries: readonly RestorableEntry[]): Promise<OwnedProgram>;
  reorderSong(programId: string, entryId: string, index: number): Promise<OwnedProgram>;
  /** Writes one song entry's audio override (null: use the song's own); true when written. */
  updateEntryAudio(programId: string, entryId: string, audioJson: string | null): Promise<boolean>;
  /** Sets or clears the tag of the first 40 listed entries of the program. */
  updateEntryTags(
    programId: string,
    entryIds: readonly string[],
    tag: { label: string; color: string } | null,
  ): Promise<void>;
  updateLookOverride(programId: string, override: ProgramOverrideWrite): Promise<void>;
}

const REFERENCE_COLUMN: Readonly<Record<RestorableKind, string>> = {
  song: 'song_id',
  media: 'media_id',
  slides: 'slide_deck_id',
};
const REFERENCE_COLUMNS = Object.values(REFERENCE_COLUMN);

// An entry the setlist shows (and the entry limit counts): its song, deck or media
// item is there, as loadOwnedProgram reads them.
const SHOWN_ENTRY = `e.deleted_at IS NULL AND (
  EXISTS (SELECT 1 FROM songs s WHERE s.id = e.song_id AND s.deleted_at IS NULL)
  OR (e.song_id IS NULL AND EXISTS (SELECT 1 FROM slide_decks d
        WHERE d.id = e.slide_deck_id AND d.deleted_at IS NULL))
  OR (e.song_id IS NULL AND e.slide_deck_id IS NULL AND EXISTS (SELECT 1 FROM media_items m
        WHERE m.id = e.media_id AND m.deleted_at IS NULL)))`;

/** "$first, $first+1, …" for a list bound after `first - 1` other values. */
function placeholders(count: number, first: number): string {
  return Array.from({ length: count }, (_, index) => `$${first + index}`).join(', ');
}

/** The item at a new position; the same object where its position stays. */
function atPosition(item: ProgramItem, position: number): ProgramItem {
  return item.position === position ? item : { ...item, position };
}

function clampIndex(index: number, length: number): number {
  const whole = Number.isFinite(index) ? Math.trunc(index) : 0;
  return Math.min(Math.max(whole, 0), length);
}

interface NewEntry {
  id: string;
  column: string;
  refId: string;
  tag: { label: string; color: string } | null;
}

export function createProgramsRepository(
  context: RepositoryContext,
  sources: ProgramSources,
): ProgramsRepository {
  const load = async (db: DesktopDatabase, programId: string) =>
    loadOwnedProgram(db, sources, programId);

  async function loaded(db: DesktopDatabase, programId: string): Promise<OwnedProgram> {
    return (await load(db, programId)) ?? refuse('Program not found.');
  }

  /** Numbers the entries 0, 1, 2 … in the order given, in one statement. */
  async function setPositions(db: DesktopDatabase, entryIds: readonly string[], now: string) {
    if (entryIds.length === 0) return;
    const cases = entryIds.map((_, position) => `WHEN $${position + 2} THEN ${position}`).join(' ');
    await db.execute(
      `UPDATE program_entries SET position = CASE id ${cases} END, updated_at = $1, sync_dirty = 1
       WHERE id IN (${placeholders(entryIds.length, 2)})`,
      [now, ...entryIds],
    );
  }

  /**
   * Puts new entries among the visible ones at their indexes (in the order
   * given) and renumbers the visible entries 0, 1, 2 … in the resulting order.
   */
  async function insertAtIndexes(
    db: DesktopDatabase,
    program: OwnedProgram,
    additions: readonly { entry: NewEntry; index: number }[],
    now: string,
  ): Promise<OwnedProgram> {
    const order: (string | NewEntry)[] = program.items.map((item) => item.entryId);
    for (const { entry, index } of additions)
      order.splice(clampIndex(index, order.length), 0, entry);
    if (order.length === 0) return program;
    // One statement: the new rows go in and the visible ones take their new
    // positions together. A listed id that is already a row only moves.
    const rows: string[] = [];
    const values: SqlValue[] = [program.id, now];
    for (const [position, slot] of order.entries()) {
      const first = values.length + 1;
      const refs = REFERENCE_COLUMNS.map((column) =>
        typeof slot !== 'string' && slot.column === column ? slot.refId : null,
      );
      const tag = typeof slot === 'string' ? null : slot.tag;
      values.push(typeof slot === 'string' ? slot : slot.id, position, ...refs);
      values.push(tag?.label ?? null, tag?.color ?? null);
      // id, program, position, the three references and the tag's two columns.
      rows.push(`($${first}, $1, $${first + 1}, ${placeholders(5, first + 2)}, $2, $2)`);
    }
    await db.execute(
      `INSERT INTO program_entries (id, program_id, position, ${REFERENCE_COLUMNS.join(', ')}, tag_label, tag_color, created_at, updated_at)
       VALUES ${rows.join(', ')}
       ON CONFLICT (id) DO UPDATE SET position = excluded.position, updated_at = excluded.updated_at, sync_dirty = 1`,
      values,
    );
    // The program as it now stands, without reading it again: the entries took the
    // places of their new order, and only the new ones are read (one whose song,
    // deck or media item has gone meanwhile is not shown, as a fresh read would).
    const added = await loadProgramItems(
      db,
      sources,
      additions.map(({ entry }) => entry.id),
    );
    const shown = new Map(program.items.map((item) => [item.entryId, item]));
    const items: ProgramItem[] = [];
    for (const [position, slot] of order.entries()) {
      const item = typeof slot === 'string' ? shown.get(slot) : added.get(slot.id);
      if (item !== undefined) items.push(atPosition(item, position));
    }
    return { ...program, items };
  }

  /**
   * Appends the entry after every other (removed ones included), in one statement
   * that also checks the program is there and not full; says why when it was not.
   */
  async function append(db: DesktopDatabase, programId: string, entry: NewEntry) {
    // The column name comes from our own table of three, never from the caller.
    const { rowsAffected } = await db.execute(
      `INSERT INTO program_entries (id, program_id, position, ${entry.column}, created_at, updated_at)
       SELECT $1, p.id,
         COALESCE((SELECT MAX(position) + 1 FROM program_entries WHERE program_id = p.id), 0),
         $3, $4, $4
       FROM programs p WHERE p.id = $2 AND p.deleted_at IS NULL
         AND (SELECT COUNT(*) FROM program_entries e WHERE e.program_id = p.id AND ${SHOWN_ENTRY})
           < ${PROGRAM_ENTRY_LIMIT}`,
      [entry.id, programId, entry.refId, nowIso()],
    );
    if (rowsAffected > 0) return;
    if ((await readLiveProgramRow(db, programId)) === null) refuse('Program not found.');
    refuse('This program is full.');
  }

  async function addEntry(
    input: AddEntryInput,
    column: string,
    refId: string,
  ): Promise<OwnedProgram> {
    const db = await context.database();
    const entry: NewEntry = { id: newRowId(), column, refId, tag: null };
    if (typeof input.index !== 'number') {
      await append(db, input.programId, entry);
      return loaded(db, input.programId);
    }
    const program = await loaded(db, input.programId);
    if (program.items.length >= PROGRAM_ENTRY_LIMIT) refuse('This program is full.');
    return insertAtIndexes(db, program, [{ entry, index: input.index }], nowIso());
  }

  async function softDeleteEntries(programId: string, entryIds: readonly string[]) {
    const now = nowIso();
    const db = await context.database();
    const program = await loaded(db, programId);
    const ids = entryIds.slice(0, PROGRAM_ENTRY_LIMIT);
    if (ids.length > 0) {
      // Scoped to the program named, so an id of another program's entry does nothing.
      await db.execute(
        `UPDATE program_entries SET deleted_at = $1, updated_at = $1, sync_dirty = 1
         WHERE program_id = $2 AND deleted_at IS NULL AND id IN (${placeholders(ids.length, 3)})`,
        [now, program.id, ...ids],
      );
    }
    // What the update removed is exactly the listed ids among the shown entries;
    // the others keep their rows and positions, so there is nothing to read again.
    const removed = new Set(ids);
    return { ...program, items: program.items.filter((item) => !removed.has(item.entryId)) };
  }

  return {
    async listSummaries() {
      const db = await context.database();
      const rows = await db.select(PROGRAM_SUMMARIES_SQL);
      return rows.map((row) => ({
        id: textOf(row.id),
        title: textOf(row.title),
        scheduledOn: typeof row.scheduled_on === 'string' ? row.scheduled_on : null,
        songCount: Number(row.song_count),
        mediaCount: Number(row.media_count),
      }));
    },

    async getOwned(programId) {
      return load(await context.database(), programId);
    },

    async getLookOverride(programId) {
      return loadProgramLook(await context.database(), programId);
    },

    async create({ title, scheduledOn }) {
      const trimmed = title.trim();
      if (trimmed === '') refuse('Title is required.');
      const db = await context.database();
      const id = newRowId();
      const now = nowIso();
      await db.execute(
        `INSERT INTO programs (id, title, scheduled_on, override_enabled, created_at, updated_at)
         VALUES ($1, $2, $3, 1, $4, $4)`,
        [id, trimmed, scheduledOn, now],
      );
      return { id };
    },

    async rename(programId, title) {
      const trimmed = title.trim();
      if (trimmed === '') refuse('Title is required.');
      const db = await context.database();
      await db.execute(
        'UPDATE programs SET title = $1, updated_at = $2, sync_dirty = 1 WHERE id = $3 AND deleted_at IS NULL',
        [trimmed, nowIso(), programId],
      );
    },

    async updateSchedule(programId, scheduledOn) {
      const db = await context.database();
      await db.execute(
        'UPDATE programs SET scheduled_on = $1, updated_at = $2, sync_dirty = 1 WHERE id = $3 AND deleted_at IS NULL',
        [scheduledOn, nowIso(), programId],
      );
    },

    async delete(programId) {
      const db = await context.database();
      const now = nowIso();
      await db.execute(
        'UPDATE program_entries SET deleted_at = $1, updated_at = $1, sync_dirty = 1 WHERE program_id = $2 AND deleted_at IS NULL',
        [now, programId],
      );
      await db.execute(
        'UPDATE programs SET deleted_at = $1, updated_at = $1, sync_dirty = 1 WHERE id = $2 AND deleted_at IS NULL',
        [now, programId],
      );
    },

    async duplicate(programId) {
      const now = nowIso();
      const db = await context.database();
      const source = await readLiveProgramRow(db, programId);
      if (source === null) refuse('Program not found.');
      const id = newRowId();
      const copied: SqlValue[] = [
        'theme_override_id',
        'font_size_override',
        'custom_font_px',
        'text_case_override',
        'font_weight_override',
        'font_family_override',
        'tempo_override',
        'override_enabled',
      ].map((column) => {
        const value = source[column];
        return typeof value === 'string' || typeof value === 'number' ? value : null;
      });
      await db.execute(
        `INSERT INTO programs (id, title, scheduled_on, theme_override_id, font_size_override, custom_font_px,
           text_case_override, font_weight_override, font_family_override, tempo_override, override_enabled,
           created_at, updated_at)
         VALUES ($1, $2, NULL, $3, $4, $5, $6, $7, $8, $9, COALESCE($10, 1), $11, $11)`,
        [id, `${textOf(source.title).slice(0, 195)} copy`, ...copied, now],
      );
      const entries = await db.select(
        `SELECT position, song_id, slide_deck_id, media_id, tag_label, tag_color FROM program_entries
         WHERE program_id = $1 AND deleted_at IS NULL ORDER BY position ASC, rowid ASC`,
        [programId],
      );
      for (const entry of entries) {
        await db.execute(
          `INSERT INTO program_entries (id, program_id, position, song_id, slide_deck_id, media_id, tag_label, tag_color, created_at, updated_at)
           VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $9)`,
          [
            newRowId(),
            id,
            entry.position as SqlValue,
            entry.song_id as SqlValue,
            entry.slide_deck_id as SqlValue,
            entry.media_id as SqlValue,
            entry.tag_label as SqlValue,
            entry.tag_color as SqlValue,
            now,
          ],
        );
      }
      return { id };
    },

    async appendEntry({ programId, kind, refId }) {
      const db = await context.database();
      const entry: NewEntry = { id: newRowId(), column: REFERENCE_COLUMN[kind], refId, tag: null };
      await append(db, programId, entry);
      return loadProgramItem(db, sources, entry.id);
    },

    addSong: (input) => addEntry(input, 'song_id', input.songId),
    addMedia: (input) => addEntry(input, 'media_id', input.mediaId),
    addSlideDeck: (input) => addEntry(input, 'slide_deck_id', input.slideDeckId),

    removeEntry: (programId, entryId) => softDeleteEntries(programId, [entryId]),

    removeEntries: (programId, entryIds) => softDeleteEntries(programId, entryIds),

    async restoreEntries(programId, entries) {
      const now = nowIso();
      const db = await context.database();
      const program = await loaded(db, programId);
      if (program.items.length + entries.length > PROGRAM_ENTRY_LIMIT)
        refuse('Not enough room in this program to undo');
      const additions = [...entries]
        .sort((a, b) => a.index - b.index)
        .map((entry) => ({
          entry: {
            id: newRowId(),
            column: REFERENCE_COLUMN[entry.kind],
            refId: entry.refId,
            tag: entry.tag,
          },
          index: entry.index,
        }));
      return insertAtIndexes(db, program, additions, now);
    },

    async reorderSong(programId, entryId, index) {
      const now = nowIso();
      const db = await context.database();
      const program = await loaded(db, programId);
      const order = program.items.map((item) => item.entryId);
      const from = order.indexOf(entryId);
      if (from < 0) refuse('Entry not found.');
      order.splice(from, 1);
      // The index names the place before which the entry goes, counted in the
      // list as it was before the move.
      const target = clampIndex(index > from ? index - 1 : index, order.length);
      order.splice(target, 0, entryId);
      await setPositions(db, order, now);
      const byId = new Map(program.items.map((item) => [item.entryId, item]));
      return {
        ...program,
        items: order.map((id, position) => atPosition(byId.get(id)!, position)),
      };
    },

    async updateEntryAudio(programId, entryId, audioJson) {
      const db = await context.database();
      const result = await db.execute(
        `UPDATE program_entries SET audio_override = $1, updated_at = $2, sync_dirty = 1
         WHERE id = $3 AND program_id = $4 AND song_id IS NOT NULL`,
        [audioJson, nowIso(), entryId, programId],
      );
      return result.rowsAffected > 0;
    },

    async updateEntryTags(programId, entryIds, tag) {
      const ids = entryIds.slice(0, PROGRAM_ENTRY_LIMIT);
      if (ids.length === 0) return;
      const db = await context.database();
      await db.execute(
        `UPDATE program_entries SET tag_label = $1, tag_color = $2, updated_at = $3, sync_dirty = 1
         WHERE program_id = $4 AND id IN (${placeholders(ids.length, 5)})`,
        [tag?.label ?? null, tag?.color ?? null, nowIso(), programId, ...ids],
      );
    },

    async updateLookOverride(programId, override) {
      const db = await context.database();
      await db.execute(
        `UPDATE programs SET override_enabled = $1, theme_override_id = $2, font_size_override = $3,
           custom_font_px = $4, tempo_override = $5, text_case_override = $6, font_weight_override = $7,
           font_family_override = $8, updated_at = $9, sync_dirty = 1
         WHERE id = $10`,
        [
          override.enabled ? 1 : 0,
          override.themeId,
          override.fontSize,
          override.customFontPx,
          override.tempoOverride,
          override.textCase,
          override.fontWeight,
          override.fontFamily,
          nowIso(),
          programId,
        ],
      );
    },
  };
}
