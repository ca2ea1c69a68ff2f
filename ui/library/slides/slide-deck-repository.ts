// The slide-deck repository. A stored deck is read with the strict scene
// reader, so any invalid scene reads as an empty deck marked unreadable, and
// no update writes scenes over such a deck; writes keep to the 1-40 scenes
// that reader accepts.
import { readStoredScenes } from './scene-validation';
import { SCENE_MAX_SCENES, type SlideScene } from './scene-types';
import { nowIso } from '../../core/db';
import { newRowId, refuse, textOf, type RepositoryContext } from '../../core/db/repository-context';

export interface SlideDeckSummary {
  id: string;
  title: string;
  slideCount: number;
  createdAt: string;
  updatedAt: string;
}

export interface SlideDeck extends SlideDeckSummary {
  scenes: SlideScene[];
  /**
   * False when the stored scenes failed validation (a newer version's or a
   * damaged record): `scenes` is then empty and must not be saved back.
   */
  readable: boolean;
}

export interface SlideDeckInput {
  /** A new id, when the caller has already stored the deck's pictures under it. */
  id?: string;
  title: string;
  scenes: readonly SlideScene[];
}

export interface SlideDeckPatch {
  title?: string | null;
  scenes?: readonly SlideScene[] | null;
}

export interface SlideDeckRepository {
  list(): Promise<SlideDeckSummary[]>;
  /** Every deck whole, newest update first, in one read. */
  listFull(): Promise<SlideDeck[]>;
  get(id: string): Promise<SlideDeck | null>;
  create(input: SlideDeckInput): Promise<SlideDeck>;
  update(id: string, patch: SlideDeckPatch): Promise<SlideDeck>;
  delete(id: string): Promise<void>;
}

export const SLIDE_COUNT_MESSAGE = 'Slide count must be between 1 and 40.';
export const SLIDES_UNREADABLE =
  'These slides could not be read, so they cannot be edited here. They may have been made by a newer version of Quarn, or be damaged. Nothing was changed.';

const COLUMNS = 'id, title, scenes, created_at, updated_at';

/** A row's scenes, null when invalid; text that is not JSON fails the read. */
function storedDeckScenes(column: unknown): SlideScene[] | null {
  return readStoredScenes(JSON.parse(textOf(column)));
}

function deckFromRow(row: Record<string, unknown>): SlideDeck {
  const read = storedDeckScenes(row.scenes);
  const scenes = read ?? [];
  return {
    id: textOf(row.id),
    title: textOf(row.title),
    slideCount: scenes.length,
    createdAt: textOf(row.created_at),
    updatedAt: textOf(row.updated_at),
    scenes,
    readable: read !== null,
  };
}

function requireSceneCount(scenes: readonly SlideScene[]): void {
  if (scenes.length < 1 || scenes.length > SCENE_MAX_SCENES) refuse(SLIDE_COUNT_MESSAGE);
}

export function createSlideDeckRepository(context: RepositoryContext): SlideDeckRepository {
  async function get(id: string): Promise<SlideDeck | null> {
    const db = await context.database();
    const rows = await db.select(
      `SELECT ${COLUMNS} FROM slide_decks WHERE id = $1 AND deleted_at IS NULL LIMIT 1`,
      [id],
    );
    return rows[0] === undefined ? null : deckFromRow(rows[0]);
  }

  async function listFull(): Promise<SlideDeck[]> {
    const db = await context.database();
    const rows = await db.select(
      `SELECT ${COLUMNS} FROM slide_decks WHERE deleted_at IS NULL ORDER BY updated_at DESC`,
    );
    return rows.map(deckFromRow);
  }

  return {
    get,
    listFull,
    async list() {
      return (await listFull()).map((deck): SlideDeckSummary => {
        return {
          id: deck.id,
          title: deck.title,
          slideCount: deck.slideCount,
          createdAt: deck.createdAt,
          updatedAt: deck.updatedAt,
        };
      });
    },
    async create(input) {
      const title = input.title.trim();
      if (title === '') refuse('Title is required.');
      requireSceneCount(input.scenes);
      const db = await context.database();
      const id = input.id ?? newRowId();
      const now = nowIso();
      await db.execute(
        `INSERT INTO slide_decks (id, title, scenes, created_at, updated_at, deleted_at)
         VALUES ($1, $2, $3, $4, $4, NULL)`,
        [id, title, JSON.stringify(input.scenes), now],
      );
      return (await get(id)) ?? refuse('Could not save slides.');
    },
    async update(id, patch) {
      const current = await get(id);
      if (current === null) refuse('Slides not found.');
      // Whatever the caller holds was not read from this row, so writing it
      // would replace scenes nobody has seen.
      if (!current.readable && patch.scenes !== undefined && patch.scenes !== null)
        refuse(SLIDES_UNREADABLE);
      // A deck of more than 40 scenes would read back as empty, and the next
      // save from the editor would then overwrite the real scenes.
      if (patch.scenes !== undefined && patch.scenes !== null) requireSceneCount(patch.scenes);
      const db = await context.database();
      const now = nowIso();
      const title = typeof patch.title === 'string' ? patch.title.trim() : null;
      const scenes =
        patch.scenes === undefined || patch.scenes === null ? null : JSON.stringify(patch.scenes);
      await db.execute(
        `UPDATE slide_decks SET title = COALESCE($1, title), scenes = COALESCE($2, scenes),
         updated_at = $3, sync_dirty = 1 WHERE id = $4`,
        [title, scenes, now, id],
      );
      return (await get(id)) ?? refuse('Could not update slides.');
    },
    async delete(id) {
      const db = await context.database();
      const now = nowIso();
      await db.execute(
        'UPDATE slide_decks SET deleted_at = $1, updated_at = $1, sync_dirty = 1 WHERE id = $2 AND deleted_at IS NULL',
        [now, id],
      );
    },
  };
}
