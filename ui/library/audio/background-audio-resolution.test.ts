// From stored settings to the track the players receive, over a real migrated
// database and the media repository; the host's path resolution answers only
// for the files the test says exist.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  MEDIA_ROOT,
  TEST_ORIGIN,
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { parseBackgroundAudio, resolveBackgroundAudio } from './background-audio';
import { createSongAudioFunctions, type SongAudioFunctions } from './song-audio-function';

let t: TestRepositories;
let fns: SongAudioFunctions;

beforeEach(() => {
  t = openTestRepositories();
  fns = createSongAudioFunctions({
    database: () => Promise.resolve(t.db.database),
    media: t.repos.media,
  });
});
afterEach(() => t.close());

interface MediaFixture {
  title: string;
  kind: string;
  path: string;
  mime: string | null;
  fileExists?: boolean;
  deleted?: boolean;
}

const ITEMS = {
  hymn: { title: 'Hymn', kind: 'audio', path: 'a/hymn.m4a', mime: 'audio/mp4' },
  untyped: { title: 'Untyped', kind: 'audio', path: 'b/untyped.mp3', mime: null },
  picture: { title: 'Sunrise', kind: 'image', path: 'c/sunrise.png', mime: 'image/png' },
  fileGone: {
    title: 'Gone',
    kind: 'audio',
    path: 'd/gone.mp3',
    mime: 'audio/mpeg',
    fileExists: false,
  },
  deleted: {
    title: 'Deleted',
    kind: 'audio',
    path: 'e/deleted.mp3',
    mime: 'audio/mpeg',
    deleted: true,
  },
} satisfies Record<string, MediaFixture>;

type ItemKey = keyof typeof ITEMS;
const ids: Record<ItemKey | 'unknown', string> = {
  hymn: '11111111-1111-4111-8111-111111111111',
  untyped: '22222222-2222-4222-8222-222222222222',
  picture: '33333333-3333-4333-8333-333333333333',
  fileGone: '44444444-4444-4444-8444-444444444444',
  deleted: '55555555-5555-4555-8555-555555555555',
  unknown: '66666666-6666-4666-8666-666666666666',
};

function insertItems(): void {
  for (const [key, item] of Object.entries(ITEMS) as [ItemKey, MediaFixture][]) {
    if (item.fileExists !== false) t.files.add(item.path);
    t.db.sqlite
      .prepare(
        `INSERT INTO media_items (id, title, kind, relative_path, mime_type, created_at, updated_at, deleted_at)
         VALUES (?, ?, ?, ?, ?, 'x', 'x', ?)`,
      )
      .run(ids[key], item.title, item.kind, item.path, item.mime, item.deleted ? 'x' : null);
  }
}

const urlOf = (path: string) =>
  `${TEST_ORIGIN}/asset/${encodeURIComponent(`${MEDIA_ROOT}/${path}`)}`;

describe('resolveBackgroundAudio', () => {
  beforeEach(insertItems);

  it.each<[string, Record<string, unknown> | null, Record<string, unknown> | null]>([
    ['no settings', null, null],
    ['settings that are off but keep a track', { mediaId: ids.hymn }, null],
    [
      'an audio item with its file',
      { enabled: true, mediaId: ids.hymn, volume: 0.5, loop: true },
      { title: 'Hymn', src: urlOf('a/hymn.m4a'), mime: 'audio/mp4', volume: 0.5, loop: true },
    ],
    [
      'an audio item without a stored MIME type',
      { enabled: true, mediaId: ids.untyped },
      { title: 'Untyped', mime: 'audio/mpeg', src: urlOf('b/untyped.mp3') },
    ],
    ['a picture', { enabled: true, mediaId: ids.picture }, null],
    ['an audio item whose file is gone', { enabled: true, mediaId: ids.fileGone }, null],
    ['a deleted audio item', { enabled: true, mediaId: ids.deleted }, null],
    ['an id no item has', { enabled: true, mediaId: ids.unknown }, null],
  ])('%s', async (_case, stored, expected) => {
    const settings = parseBackgroundAudio(stored);
    const resolved = await resolveBackgroundAudio(t.repos.media, settings);
    if (expected === null) {
      expect(resolved).toBeNull();
      return;
    }
    expect(resolved).toEqual({ ...settings, durationSec: null, ...expected });
  });
});

describe('getSongBackgroundAudioFn', () => {
  beforeEach(insertItems);

  async function songWithAudio(column: string | null): Promise<string> {
    const song = await t.repos.songs.create({ title: 'Amazing', lyrics: 'Words' });
    t.db.sqlite.prepare('UPDATE songs SET audio = ? WHERE id = ?').run(column, song.id);
    return song.id;
  }

  it.each<[string, string | null, string | null]>([
    ['good settings', JSON.stringify({ enabled: true, mediaId: ids.hymn }), 'Hymn'],
    ['no settings', null, null],
    ['text that is not JSON', '{"enabled":', null],
    ['settings on without a track', JSON.stringify({ enabled: true }), null],
    [
      'a volume out of range',
      JSON.stringify({ enabled: true, mediaId: ids.hymn, volume: 2 }),
      null,
    ],
    ['a track that is a picture', JSON.stringify({ enabled: true, mediaId: ids.picture }), null],
  ])('answers the song’s own track for %s', async (_case, column, title) => {
    const songId = await songWithAudio(column);
    // The program and entry ids change nothing: the song's own track comes back.
    const answer = await fns.getSongBackgroundAudioFn({
      data: { songId, programId: ids.unknown, entryId: 'e-1' },
    });
    expect(answer.backgroundAudio?.title ?? null).toBe(title);
  });

  it('answers no track for a song id that matches no row', async () => {
    expect(await fns.getSongBackgroundAudioFn({ data: { songId: ids.unknown } })).toEqual({
      backgroundAudio: null,
    });
  });

  it.each([
    ['data that is not an object', 'x', 'Unable to load audio'],
    ['no data', null, 'Unable to load audio'],
    ['a song id that is not a UUID', { songId: 'theme-void' }, 'Song not found'],
    ['a missing song id', {}, 'Song not found'],
  ])('refuses %s', async (_case, data, sentence) => {
    await expect(fns.getSongBackgroundAudioFn({ data })).rejects.toThrow(sentence);
  });
});
