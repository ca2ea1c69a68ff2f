// The songs repository on a real migrated SQLite database.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_THEME_LOOK } from '../themes/theme-look';
import {
  markAllSynced,
  openTestRepositories,
  rowOf,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
});
afterEach(() => {
  vi.useRealTimers();
  t.close();
});

const AUDIO_ID = '5b1d2c3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e';

describe('songs.create', () => {
  it('trims, stores null for a blank artist and the Void theme when none is given', async () => {
    const song = await t.repos.songs.create({
      title: '  Amazing Grace ',
      artist: '   ',
      lyrics: '\nVerse 1\nAmazing grace\n',
    });
    expect(song).toMatchObject({
      title: 'Amazing Grace',
      artist: null,
      lyrics: 'Verse 1\nAmazing grace',
      themeId: 'theme-void',
      tempo: null,
      bpm: null,
      audio: null,
      slideCount: 1,
    });
    expect(song.id).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
    expect(song.createdAt).toBe(song.updatedAt);
    expect(rowOf(t.db, 'songs', song.id)).toMatchObject({ sync_dirty: 1, deleted_at: null });
  });

  it.each([
    ['a title of three blanks', { title: '   ', lyrics: 'Line' }],
    ['blank lyrics', { title: 'Song', lyrics: ' \n ' }],
  ])('refuses %s', async (_case, input) => {
    await expect(t.repos.songs.create(input)).rejects.toThrow('Title and lyrics are required.');
    expect(t.db.sqlite.prepare('SELECT COUNT(*) AS n FROM songs').get()).toEqual({ n: 0 });
  });

  it('counts the slides the lyrics split into', async () => {
    const lyrics = [
      'One',
      'Two',
      'Three',
      'Four',
      'Five',
      'Six',
      'Seven',
      '',
      'Chorus',
      'Again',
    ].join('\n');
    expect((await t.repos.songs.create({ title: 'Long', lyrics })).slideCount).toBe(3);
  });
});

describe('a song’s theme', () => {
  function insertTheme(id: string, fields: Record<string, unknown> = {}) {
    const row = {
      id,
      title: 'Custom',
      background: 'navy',
      effect: 'none',
      text_case: 'normal',
      ...fields,
    };
    t.db.sqlite
      .prepare(
        `INSERT INTO themes (id, title, background, effect, text_case, created_at, updated_at, deleted_at)
         VALUES (@id, @title, @background, @effect, @text_case, 'x', 'x', @deleted_at)`,
      )
      .run({ deleted_at: null, ...row });
  }

  it.each([
    [
      'karaoke and upper case',
      { effect: 'karaoke', text_case: 'uppercase' },
      { effect: 'karaoke', textCase: 'uppercase', background: 'navy' },
    ],
    [
      'a theme that was deleted',
      { deleted_at: '2024-01-01T00:00:00.000Z', background: 'mist' },
      { background: 'mist' },
    ],
  ])('gives the look of %s', async (_case, fields, look) => {
    const themeId = '0f1e2d3c-4b5a-4697-8a7b-6c5d4e3f2a1b';
    insertTheme(themeId, fields);
    const song = await t.repos.songs.create({ title: 'S', lyrics: 'L', themeId });
    expect(song.theme).toMatchObject(look);
  });

  it('gives the default look for a missing theme row and for no theme id', async () => {
    const missing = await t.repos.songs.create({ title: 'A', lyrics: 'L', themeId: 'gone' });
    const none = await t.repos.songs.update(missing.id, { themeId: null });
    expect(missing.theme).toEqual(DEFAULT_THEME_LOOK);
    expect(none).toMatchObject({ themeId: null, theme: DEFAULT_THEME_LOOK });
  });

  it('reads each theme row once for a screenful of songs', async () => {
    for (const title of ['A', 'B', 'C']) await t.repos.songs.create({ title, lyrics: 'L' });
    const select = vi.spyOn(t.db.database, 'select');
    await t.repos.songs.listHead(10);
    const themeReads = select.mock.calls.filter(([query]) => query.includes('FROM themes'));
    expect(themeReads).toHaveLength(1);
  });
});

describe('songs.update', () => {
  it('keeps fields absent or null in the patch and writes the others', async () => {
    const song = await t.repos.songs.create({
      title: 'Old',
      artist: 'Band',
      lyrics: 'Words',
      tempo: 80,
      bpm: 90,
    });
    markAllSynced(t.db, 'songs');
    const updated = await t.repos.songs.update(song.id, {
      title: null,
      lyrics: null,
      artist: '',
      tempo: null,
      bpm: 120,
    });
    expect(updated).toMatchObject({
      title: 'Old',
      lyrics: 'Words',
      artist: null,
      tempo: null,
      bpm: 120,
    });
    expect(rowOf(t.db, 'songs', song.id).sync_dirty).toBe(1);
  });

  it('never writes the audio column', async () => {
    const song = await t.repos.songs.create({ title: 'S', lyrics: 'L' });
    const audio = JSON.stringify({ enabled: true, mediaId: AUDIO_ID, volume: 0.5 });
    t.db.sqlite.prepare('UPDATE songs SET audio = ? WHERE id = ?').run(audio, song.id);
    const updated = await t.repos.songs.update(song.id, { title: 'New' });
    expect(updated.audio).toMatchObject({
      enabled: true,
      mediaId: AUDIO_ID,
      volume: 0.5,
      fadeOutSec: 0,
    });
    expect(rowOf(t.db, 'songs', song.id).audio).toBe(audio);
  });

  it.each([
    ['not JSON', '{oops'],
    ['enabled without a track', '{"enabled":true}'],
  ])('reads audio that is %s as none', async (_case, audio) => {
    const song = await t.repos.songs.create({ title: 'S', lyrics: 'L' });
    t.db.sqlite.prepare('UPDATE songs SET audio = ? WHERE id = ?').run(audio, song.id);
    expect((await t.repos.songs.get(song.id))?.audio).toBeNull();
  });

  it('refuses a missing or deleted song', async () => {
    const song = await t.repos.songs.create({ title: 'S', lyrics: 'L' });
    await t.repos.songs.delete(song.id);
    await expect(t.repos.songs.update(song.id, { title: 'X' })).rejects.toThrow('Song not found.');
    await expect(t.repos.songs.update('nope', { title: 'X' })).rejects.toThrow('Song not found.');
  });
});

describe('songs.list and delete', () => {
  it('lists newest first and leaves out soft-deleted songs, which stay marked in the table', async () => {
    vi.useFakeTimers();
    const ids: string[] = [];
    for (const [index, title] of ['first', 'second', 'third'].entries()) {
      vi.setSystemTime(Date.UTC(2025, 0, 1 + index));
      ids.push((await t.repos.songs.create({ title, lyrics: 'L' })).id);
    }
    markAllSynced(t.db, 'songs');
    vi.setSystemTime(Date.UTC(2025, 1, 1));
    await t.repos.songs.delete(ids[1] ?? '');
    await t.repos.songs.delete('no-such-song');

    expect((await t.repos.songs.list()).map((song) => song.title)).toEqual(['third', 'first']);
    expect(await t.repos.songs.get(ids[1] ?? '')).toBeNull();
    expect(rowOf(t.db, 'songs', ids[1] ?? '')).toMatchObject({
      deleted_at: '2025-02-01T00:00:00.000Z',
      updated_at: '2025-02-01T00:00:00.000Z',
      sync_dirty: 1,
    });
  });
});

describe('songs.countProgramsUsing', () => {
  it('counts each program once, leaving out deleted programs and removed entries', async () => {
    const song = await t.repos.songs.create({ title: 'Shared', lyrics: 'One line' });
    const other = await t.repos.songs.create({ title: 'Other', lyrics: 'One line' });
    const program = async () =>
      (await t.repos.programs.create({ title: 'Sunday', scheduledOn: null })).id;
    const [twice, once, deleted, removed] = [
      await program(),
      await program(),
      await program(),
      await program(),
    ];
    for (const programId of [twice, twice, once, deleted, removed])
      await t.repos.programs.addSong({ programId, songId: song.id });
    await t.repos.programs.addSong({ programId: once, songId: other.id });
    await t.repos.programs.delete(deleted);
    const entry = (await t.repos.programs.getOwned(removed))?.items[0]?.entryId ?? '';
    await t.repos.programs.removeEntry(removed, entry);

    expect(await t.repos.songs.countProgramsUsing(song.id)).toBe(2);
    expect(await t.repos.songs.countProgramsUsing(other.id)).toBe(1);
    expect(await t.repos.songs.countProgramsUsing(crypto.randomUUID())).toBe(0);
  });
});
