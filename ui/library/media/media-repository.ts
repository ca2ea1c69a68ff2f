// The media repository: imported pictures, videos and audio files (and slide
// decks kept as media rows), each pointing at a file in the media folder.
import { parseStoredScenes } from '../slides/scene-validation';
import type { SlideScene } from '../slides/scene-types';
import { nowIso } from '../../core/db';
import {
  newRowId,
  numberOrNull,
  refuse,
  textOf,
  textOrNull,
  type RepositoryContext,
} from '../../core/db/repository-context';
import { jsonRows } from '../../core/db/json-rows';
import { resolveMediaUrl, resolveMediaUrls } from './media-url';

export interface MediaSlide {
  position: number;
  path: string;
  mime: string | null;
  src: string;
}

export interface MediaItem {
  id: string;
  title: string;
  kind: string;
  slides: MediaSlide[];
  scenes: SlideScene[];
  slideCount: number;
  createdAt: string;
  updatedAt: string;
}

export interface MediaCreateInput {
  title: string;
  kind: string;
  relativePath: string;
  mimeType: string | null;
  slideCount?: number | null;
}

export interface MediaRepository {
  list(): Promise<MediaItem[]>;
  /**
   * The same items without their files' addresses (`slides` empty), in one read with
   * no host call per item: for lists that only name them and add them by id.
   */
  listUnresolved(): Promise<MediaItem[]>;
  get(id: string): Promise<MediaItem | null>;
  create(input: MediaCreateInput): Promise<MediaItem>;
  delete(id: string): Promise<void>;
  resolveUrl(relativePath: string): Promise<string>;
}

const COLUMNS =
  'id, title, kind, relative_path, mime_type, slide_count, scenes, created_at, updated_at';

const FILE_KINDS: readonly string[] = ['image', 'video', 'audio'];
const LISTED = `FROM media_items WHERE deleted_at IS NULL AND kind <> 'slides' ORDER BY updated_at DESC`;
const LIST_SQL = `SELECT ${COLUMNS} ${LISTED}`;

/**
 * The list without the files' paths, as one text of JSON arrays that SQLite writes:
 * a row object per item repeated every column name, 530 kB for 2,000 pictures. The
 * subquery's order is the aggregate's.
 */
const UNRESOLVED_LIST_JSON = `SELECT json_group_array(json_array(id, title, kind, slide_count, scenes, created_at, updated_at)) AS list
  FROM (SELECT id, title, kind, slide_count, scenes, created_at, updated_at ${LISTED})`;

function unresolvedRecord(row: Record<string, unknown>): MediaItem & { slides: MediaSlide[] } {
  return {
    id: textOf(row.id),
    title: textOf(row.title),
    kind: textOf(row.kind),
    slides: [],
    scenes: readScenes(row.scenes),
    slideCount: numberOrNull(row.slide_count) ?? 0,
    createdAt: textOf(row.created_at),
    updatedAt: textOf(row.updated_at),
  };
}

function readScenes(column: unknown): SlideScene[] {
  if (typeof column !== 'string') return [];
  // Text that is not JSON at all fails the read: the row is damaged, not just old.
  return parseStoredScenes(JSON.parse(column));
}

export function createMediaRepository(context: RepositoryContext): MediaRepository {
  const resolveUrl = (relativePath: string) => resolveMediaUrl(context, relativePath);

  // A file that cannot be resolved (deleted by hand, or a row synced from
  // another computer without its file) leaves the item without a playable
  // address; the rest of the library must still load.
  async function urlOrEmpty(relativePath: string): Promise<string> {
    try {
      return await resolveUrl(relativePath);
    } catch {
      return '';
    }
  }

  /** The item of a row whose file's address (`src`, "" for none) is known. */
  function recordWith(
    row: Record<string, unknown>,
    unsetMime: string | null,
    src: string,
  ): MediaItem {
    const item = unresolvedRecord(row);
    const path = textOf(row.relative_path);
    if (FILE_KINDS.includes(item.kind) && src !== '')
      item.slides = [{ position: 0, path, mime: textOrNull(row.mime_type) ?? unsetMime, src }];
    return item;
  }

  async function get(id: string): Promise<MediaItem | null> {
    const db = await context.database();
    const rows = await db.select(
      `SELECT ${COLUMNS} FROM media_items WHERE id = $1 AND deleted_at IS NULL LIMIT 1`,
      [id],
    );
    const row = rows[0];
    if (row === undefined) return null;
    const src = FILE_KINDS.includes(textOf(row.kind))
      ? await urlOrEmpty(textOf(row.relative_path))
      : '';
    return recordWith(row, 'application/octet-stream', src);
  }

  return {
    resolveUrl,
    get,
    async list() {
      const db = await context.database();
      const rows = await db.select(LIST_SQL);
      // Every file's address in one host call, not one call per item.
      const paths = rows.map((row) =>
        FILE_KINDS.includes(textOf(row.kind)) ? textOf(row.relative_path) : '',
      );
      // A host that cannot read the media folder leaves every item without an
      // address, as each failed item did alone; the library still loads.
      const urls = await resolveMediaUrls(context, paths).catch(() => paths.map(() => ''));
      return rows.map((row, index) => recordWith(row, null, urls[index] ?? ''));
    },
    async listUnresolved() {
      const db = await context.database();
      const rows = await db.select(UNRESOLVED_LIST_JSON);
      return jsonRows(rows[0]?.list).map(
        ([id, title, kind, slideCount, scenes, createdAt, updatedAt]) =>
          unresolvedRecord({
            id,
            title,
            kind,
            slide_count: slideCount,
            scenes,
            created_at: createdAt,
            updated_at: updatedAt,
          }),
      );
    },
    async create(input) {
      const db = await context.database();
      const id = newRowId();
      const now = nowIso();
      await db.execute(
        `INSERT INTO media_items (id, title, kind, relative_path, mime_type, slide_count, scenes, created_at, updated_at, deleted_at)
         VALUES ($1, $2, $3, $4, $5, $6, NULL, $7, $7, NULL)`,
        [
          id,
          input.title.trim(),
          input.kind,
          input.relativePath,
          input.mimeType ?? null,
          input.slideCount ?? null,
          now,
        ],
      );
      return (await get(id)) ?? refuse('Could not save media.');
    },
    async delete(id) {
      const db = await context.database();
      const now = nowIso();
      await db.execute(
        'UPDATE media_items SET deleted_at = $1, updated_at = $1, sync_dirty = 1 WHERE id = $2 AND deleted_at IS NULL',
        [now, id],
      );
    },
  };
}
