// The media repository: file addresses come from the host's path resolution,
// and a file that cannot be resolved leaves its item without an address.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { scenes } from '../slides/testing/scenes';
import {
  MEDIA_ROOT,
  TEST_ORIGIN,
  markAllSynced,
  openTestRepositories,
  rowOf,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
});
afterEach(() => t.close());

function insertMedia(fields: Record<string, unknown>): string {
  const row = {
    id: crypto.randomUUID(),
    title: 'Item',
    kind: 'image',
    relative_path: 'a.png',
    mime_type: null,
    slide_count: null,
    scenes: null,
    created_at: '2025-01-01T00:00:00.000Z',
    updated_at: '2025-01-01T00:00:00.000Z',
    ...fields,
  };
  t.db.sqlite
    .prepare(
      `INSERT INTO media_items (id, title, kind, relative_path, mime_type, slide_count, scenes, created_at, updated_at)
       VALUES (@id, @title, @kind, @relative_path, @mime_type, @slide_count, @scenes, @created_at, @updated_at)`,
    )
    .run(row);
  return row.id;
}

const urlOf = (path: string) =>
  `${TEST_ORIGIN}/asset/${encodeURIComponent(`${MEDIA_ROOT}/${path}`)}`;

describe('media.resolveUrl', () => {
  it('turns the absolute path into an asset address on the page origin', async () => {
    t.files.add('photos/sun rise#1.png');
    expect(await t.repos.media.resolveUrl('photos/sun rise#1.png')).toBe(
      `${TEST_ORIGIN}/asset/%2Fdata%2FQuarn%2Fmedia%2Fphotos%2Fsun%20rise%231.png`,
    );
  });

  it('answers an empty path with an empty address and asks the host nothing', async () => {
    expect(await t.repos.media.resolveUrl('')).toBe('');
    expect(t.resolveCalls).toEqual([]);
  });

  it('passes the host’s refusal on to a direct caller', async () => {
    await expect(t.repos.media.resolveUrl('gone.png')).rejects.toBe('Media file not found.');
  });
});

describe('media.list and get', () => {
  it('lists newest update first, leaves out decks and keeps an item whose file is gone', async () => {
    t.files.add('here.mp4');
    const video = insertMedia({
      title: 'Video',
      kind: 'video',
      relative_path: 'here.mp4',
      mime_type: 'video/mp4',
      updated_at: '2025-03-01T00:00:00.000Z',
    });
    const missing = insertMedia({
      title: 'Missing',
      relative_path: 'gone.png',
      updated_at: '2025-02-01T00:00:00.000Z',
    });
    insertMedia({
      title: 'Deck',
      kind: 'slides',
      relative_path: '',
      scenes: JSON.stringify(scenes(2)),
      updated_at: '2025-04-01T00:00:00.000Z',
    });

    const items = await t.repos.media.list();
    expect(items.map((item) => item.title)).toEqual(['Video', 'Missing']);
    expect(items[0]?.slides).toEqual([
      { position: 0, path: 'here.mp4', mime: 'video/mp4', src: urlOf('here.mp4') },
    ]);
    expect(items[1]).toMatchObject({ id: missing, slides: [], scenes: [], slideCount: 0 });
    expect((await t.repos.media.get(missing))?.slides).toEqual([]);
    expect((await t.repos.media.get(video))?.kind).toBe('video');
  });

  it('answers a deck row by get, with its scenes and stored count', async () => {
    const deck = insertMedia({
      kind: 'slides',
      relative_path: '',
      slide_count: 2,
      scenes: JSON.stringify(scenes(2)),
    });
    expect(await t.repos.media.get(deck)).toMatchObject({
      kind: 'slides',
      slides: [],
      slideCount: 2,
    });
    expect((await t.repos.media.get(deck))?.scenes).toHaveLength(2);
  });

  it('reads an unset MIME type as null in the list and as an octet stream by get', async () => {
    t.files.add('a.png');
    const id = insertMedia({ relative_path: 'a.png' });
    expect((await t.repos.media.list())[0]?.slides[0]?.mime).toBeNull();
    expect((await t.repos.media.get(id))?.slides[0]?.mime).toBe('application/octet-stream');
  });

  it('fails as a whole when a row’s scenes are not JSON', async () => {
    insertMedia({ scenes: '[{' });
    await expect(t.repos.media.list()).rejects.toThrow(SyntaxError);
  });
});

describe('media.create and delete', () => {
  it('creates a marked row and soft-deletes it, leaving the row in place', async () => {
    t.files.add('song.mp3');
    const item = await t.repos.media.create({
      title: ' Theme ',
      kind: 'audio',
      relativePath: 'song.mp3',
      mimeType: 'audio/mpeg',
    });
    expect(item).toMatchObject({ title: 'Theme', kind: 'audio', slideCount: 0, scenes: [] });
    expect(rowOf(t.db, 'media_items', item.id)).toMatchObject({
      sync_dirty: 1,
      slide_count: null,
      scenes: null,
    });

    markAllSynced(t.db, 'media_items');
    await t.repos.media.delete(item.id);
    expect(await t.repos.media.list()).toEqual([]);
    const row = rowOf(t.db, 'media_items', item.id);
    expect(row).toMatchObject({ sync_dirty: 1, relative_path: 'song.mp3' });
    expect(row.deleted_at).toBe(row.updated_at);
  });
});
