// The media list reads every file's address in one host call; it answers what
// asking the host for each item alone answered.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../core/db/testing/sqlite-database';
import { repositoryContext } from '../../core/db/repository-context';
import { createMediaRepository, type MediaItem, type MediaRepository } from './media-repository';
import { mediaUrlForPath } from './media-url';
import { scenes } from '../slides/testing/scenes';

const ORIGIN = 'http://localhost:17891';
const ROOT = '/data/Quarn/media';

let db: SqliteTestDatabase;
let files: Set<string>;
beforeEach(() => {
  db = openMigratedDatabase();
  files = new Set();
  seedMedia();
});
afterEach(() => db.close());

const KINDS = ['image', 'video', 'audio', 'slides', 'deck'];

function seedMedia() {
  const insert = db.sqlite.prepare(
    `INSERT INTO media_items (id, title, kind, relative_path, mime_type, slide_count, scenes, created_at, updated_at, deleted_at)
     VALUES (@id, @title, @kind, @path, @mime, @count, NULL, @at, @at, @deleted)`,
  );
  for (let n = 0; n < 50; n += 1) {
    const path = n % 9 === 0 ? '' : `${crypto.randomUUID()}/file ${n}.bin`;
    // Every third file is gone from the folder (removed by hand, or synced without it).
    if (path !== '' && n % 3 !== 0) files.add(path);
    insert.run({
      id: crypto.randomUUID(),
      title: `Item ${n}`,
      kind: KINDS[n % KINDS.length],
      path,
      mime: n % 4 === 0 ? null : 'image/png',
      count: n % 5 === 0 ? null : n,
      at: `2026-01-01T00:00:${String(n).padStart(2, '0')}.000Z`,
      deleted: n % 13 === 0 ? '2026-02-01T00:00:00.000Z' : null,
    });
  }
}

const resolveOne = (relativePath: string) =>
  files.has(relativePath)
    ? Promise.resolve(`${ROOT}/${relativePath}`)
    : Promise.reject('Media file not found.');

function repository(resolveMediaPaths?: (paths: readonly string[]) => Promise<(string | null)[]>) {
  return createMediaRepository(
    repositoryContext({
      database: db.database,
      mediaOrigin: ORIGIN,
      resolveMediaPath: resolveOne,
      resolveMediaPaths,
    }),
  );
}

/** The list as it was read before: the same rows, each file's address asked for alone. */
async function listedOneByOne(media: MediaRepository): Promise<MediaItem[]> {
  const rows = db.sqlite
    .prepare(
      `SELECT * FROM media_items WHERE deleted_at IS NULL AND kind <> 'slides' ORDER BY updated_at DESC`,
    )
    .all() as Record<string, string | number | null>[];
  const items: MediaItem[] = [];
  for (const row of rows) {
    const path = String(row.relative_path);
    const src = ['image', 'video', 'audio'].includes(String(row.kind))
      ? await media.resolveUrl(path).catch(() => '')
      : '';
    items.push({
      id: String(row.id),
      title: String(row.title),
      kind: String(row.kind),
      slides:
        src === '' ? [] : [{ position: 0, path, mime: (row.mime_type as string) ?? null, src }],
      scenes: [],
      slideCount: typeof row.slide_count === 'number' ? row.slide_count : 0,
      createdAt: String(row.created_at),
      updatedAt: String(row.updated_at),
    });
  }
  return items;
}

describe('media.list', () => {
  it('answers what resolving each item alone answered, asking the host once', async () => {
    const batches: string[][] = [];
    const media = repository((paths) => {
      batches.push([...paths]);
      return Promise.all(paths.map((path) => resolveOne(path).catch(() => null)));
    });
    const listed = await media.list();
    expect(listed).toEqual(await listedOneByOne(media));
    expect(listed.some((item) => item.slides.length > 0)).toBe(true);
    expect(listed.some((item) => item.kind === 'image' && item.slides.length === 0)).toBe(true);
    expect(batches).toHaveLength(1);
    // Only files are asked for: no empty path, no deck or slide-deck row.
    const filePaths = db.sqlite
      .prepare(
        `SELECT relative_path FROM media_items WHERE deleted_at IS NULL AND relative_path <> ''
         AND kind IN ('image', 'video', 'audio') ORDER BY updated_at DESC`,
      )
      .pluck()
      .all();
    expect(batches[0]).toEqual(filePaths);
  });

  it('still lists every item, without addresses, when the host cannot read the media folder', async () => {
    const media = repository(() => Promise.reject(new Error('Permission denied')));
    const listed = await media.list();
    expect(listed.map((item) => item.title)).toEqual(
      (await listedOneByOne(media)).map((item) => item.title),
    );
    expect(listed.every((item) => item.slides.length === 0)).toBe(true);
  });

  it('gives each item its own address when two rows share one file', async () => {
    const shared = [...files][0] ?? '';
    db.sqlite.prepare(`UPDATE media_items SET relative_path = ?, kind = 'image'`).run(shared);
    const resolve = vi.fn((paths: readonly string[]) =>
      Promise.resolve(paths.map((path) => `${ROOT}/${path}`)),
    );
    const listed = await repository(resolve).list();
    expect(resolve).toHaveBeenCalledTimes(1);
    expect(new Set(listed.map((item) => item.slides[0]?.src))).toEqual(
      new Set([mediaUrlForPath(ORIGIN, `${ROOT}/${shared}`)]),
    );
  });
});

describe('media.listUnresolved', () => {
  it('answers the list without its files, in its order, as one text', async () => {
    // Ties on the order's column, stored scenes and titles that need escaping in JSON.
    db.sqlite.exec(
      `UPDATE media_items SET updated_at = '2026-03-01T00:00:00.000Z' WHERE rowid % 4 = 0`,
    );
    db.sqlite
      .prepare(`UPDATE media_items SET scenes = ?, kind = 'deck' WHERE rowid % 7 = 1`)
      .run(JSON.stringify(scenes(2)));
    db.sqlite.exec(
      `UPDATE media_items SET title = 'Say "amen" \\ é 😀' || rowid WHERE rowid % 3 = 0`,
    );
    const media = repository();
    const whole = (await media.list()).map((item) => ({ ...item, slides: [] }));
    const unresolved = await media.listUnresolved();
    expect(unresolved).toEqual(whole);
    expect(unresolved.some((item) => item.scenes.length === 2)).toBe(true);
  });
});
