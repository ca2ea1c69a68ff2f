// The song field rules and the three song server functions over a real
// migrated database.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  markAllSynced,
  openTestRepositories,
  rowOf,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import { replaceLyricSlideLines } from '../../lyrics/slicing';
import { splitLyricSlides } from '../../lyrics/slide-split';
import { parseArtist, parseSongId, parseSongThemeId, parseSongTitle } from './song-fields';
import { createSongFunctions, type SongFunctions } from './song-functions';

const AUDIO_ID = '0b9d6f1e-2c3a-4b5d-8e6f-7a8b9c0d1e2f';
const THEME_ID = '5a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d';
const MISSING_SONG = '9f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a';
const LYRICS =
  'Verse 1\nAmazing grace\nhow sweet the sound\n\nChorus\nMy chains are gone\nI have been set free';

let t: TestRepositories;
let fns: SongFunctions;

beforeEach(() => {
  t = openTestRepositories();
  fns = createSongFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
  });
  t.files.add('audio/bed.mp3');
  t.db.sqlite
    .prepare(
      `INSERT INTO media_items (id, title, kind, relative_path, mime_type, created_at, updated_at)
       VALUES (?, 'Pad', 'audio', 'audio/bed.mp3', NULL, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')`,
    )
    .run(AUDIO_ID);
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  t.close();
  vi.restoreAllMocks();
});

const refusal = (run: () => unknown) => {
  try {
    run();
  } catch (thrown) {
    return (thrown as Error).message;
  }
  return 'accepted';
};

describe('song field rules', () => {
  it.each([
    ['title', () => parseSongTitle(7), 'Enter a title'],
    ['title', () => parseSongTitle('   '), 'Title must be 1 to 200 characters'],
    ['title', () => parseSongTitle('x'.repeat(201)), 'Title must be 1 to 200 characters'],
    ['artist', () => parseArtist(3), 'Enter an artist name'],
    ['artist', () => parseArtist(` ${'a'.repeat(201)} `), 'Artist must be 200 characters or fewer'],
    ['song id', () => parseSongId('not-an-id'), 'Song not found'],
    ['theme id', () => parseSongThemeId('theme-nowhere'), 'Theme not found'],
  ])('refuses a bad %s', (_, run, message) => {
    expect(refusal(run)).toBe(message);
  });

  it('trims what it keeps, and reads blanks as no artist and no theme', () => {
    // 200 UTF-16 code units: 100 characters outside the basic plane still fit.
    expect(parseSongTitle(`  ${'𝄞'.repeat(100)}  `)).toBe('𝄞'.repeat(100));
    expect([parseArtist('  '), parseArtist(undefined), parseArtist(' Newton ')]).toEqual([
      null,
      null,
      'Newton',
    ]);
    expect([parseSongThemeId(''), parseSongThemeId(null), parseSongThemeId('theme-navy')]).toEqual([
      null,
      null,
      'theme-navy',
    ]);
  });
});

describe('createSongFn', () => {
  it('creates the song with trimmed fields, no artist for blanks, and the void theme', async () => {
    const song = await fns.createSongFn({
      data: {
        title: ' Amazing Grace ',
        artist: '   ',
        lyrics: `\r\n${LYRICS}\r\n`,
        themeId: '',
        tempo: '96',
        bpm: '',
      },
    });
    expect(song).toMatchObject({
      title: 'Amazing Grace',
      artist: null,
      lyrics: LYRICS,
      tempo: 96,
      bpm: null,
    });
    expect(rowOf(t.db, 'songs', song.id)).toMatchObject({
      theme_id: 'theme-void',
      sync_dirty: 1,
      audio: null,
    });
  });

  it.each([
    [null, 'Unable to create song'],
    [{ title: 'A', lyrics: 'x', tempo: 29 }, 'Tempo must be 30 to 300 BPM'],
    [{ title: 'A', lyrics: 'x', bpm: '301' }, 'Tempo must be 30 to 300 BPM'],
    [{ title: 'A', lyrics: '  ' }, 'Lyrics must be 1 to 20,000 characters'],
    [{ title: 'A' }, 'Paste the lyrics'],
    [{ title: 'A', lyrics: 'x', themeId: 'nope' }, 'Theme not found'],
  ])('refuses %j with its message and writes nothing', async (data, message) => {
    await expect(fns.createSongFn({ data })).rejects.toThrow(message);
    expect(t.db.sqlite.prepare('SELECT COUNT(*) AS n FROM songs').get()).toEqual({ n: 0 });
  });
});

describe('saveSongFn', () => {
  const base = (songId: string) => ({
    songId,
    title: 'Grace',
    lyrics: LYRICS,
    themeId: null,
    tempo: '',
    bpm: '',
  });

  async function storedSong(audio: Record<string, unknown> | null = null) {
    const song = await t.repos.songs.create({ title: 'Grace', artist: 'Newton', lyrics: LYRICS });
    if (audio !== null)
      t.db.sqlite
        .prepare('UPDATE songs SET audio = ? WHERE id = ?')
        .run(JSON.stringify(audio), song.id);
    markAllSynced(t.db, 'songs');
    return song;
  }

  it('stores the given audio, marks the row for sync and answers the resolved track', async () => {
    const song = await storedSong();
    const audio = { enabled: true, mediaId: AUDIO_ID, volume: 0.5 };
    const answer = await fns.saveSongFn({
      data: { ...base(song.id), title: 'New title', tempo: 120, audio },
    });
    expect(answer).toMatchObject({
      song: { title: 'New title', tempo: 120, artist: 'Newton', themeId: null },
      backgroundAudio: { mediaId: AUDIO_ID, volume: 0.5, title: 'Pad', mime: 'audio/mpeg' },
    });
    const row = rowOf(t.db, 'songs', song.id);
    expect(JSON.parse(row.audio as string)).toMatchObject({ enabled: true, mediaId: AUDIO_ID });
    expect(row.sync_dirty).toBe(1);
  });

  it('clears the stored audio for null and keeps it when audio is left out', async () => {
    const audio = { enabled: true, mediaId: AUDIO_ID };
    const kept = await storedSong(audio);
    const keptAnswer = await fns.saveSongFn({ data: base(kept.id) });
    expect(keptAnswer).toMatchObject({ backgroundAudio: { mediaId: AUDIO_ID, title: 'Pad' } });
    expect(rowOf(t.db, 'songs', kept.id).audio).not.toBeNull();

    const cleared = await fns.saveSongFn({ data: { ...base(kept.id), audio: null } });
    expect(cleared).toMatchObject({ backgroundAudio: null, song: { audio: null } });
    expect(rowOf(t.db, 'songs', kept.id).audio).toBeNull();
  });

  it('changes the artist only when one is given; a blank one clears it', async () => {
    const song = await storedSong();
    await fns.saveSongFn({ data: base(song.id) });
    expect(rowOf(t.db, 'songs', song.id).artist).toBe('Newton');
    await fns.saveSongFn({ data: { ...base(song.id), artist: ' ' } });
    expect(rowOf(t.db, 'songs', song.id).artist).toBeNull();
  });

  it.each([
    [undefined, 'Unable to save song'],
    [{ songId: 'x', title: 'A', lyrics: 'x' }, 'Song not found'],
    [
      { songId: MISSING_SONG, title: 'A', lyrics: 'x', audio: { enabled: true } },
      'Choose an audio file or turn background audio off',
    ],
  ])('refuses %j before writing', async (data, message) => {
    await expect(fns.saveSongFn({ data })).rejects.toThrow(message);
  });

  it('answers the repository failure for a song that is gone', async () => {
    const song = await storedSong();
    await t.repos.songs.delete(song.id);
    await expect(fns.saveSongFn({ data: base(song.id) })).resolves.toEqual({
      error: 'Song not found.',
    });
    expect(console.error).toHaveBeenCalled();
  });

  it('saves slide-by-slide edits made with the lyrics functions', async () => {
    const song = await storedSong();
    const edited = replaceLyricSlideLines(song.lyrics, 1, [
      'My chains are gone',
      '',
      'Amazing love',
    ]);
    const answer = await fns.saveSongFn({ data: { ...base(song.id), lyrics: edited } });
    if (!('song' in answer)) throw new Error(answer.error);
    const slides = splitLyricSlides(String(rowOf(t.db, 'songs', song.id).lyrics));
    expect(slides.map((slide) => [slide.label, slide.lines])).toEqual([
      ['Verse 1', ['Amazing grace', 'how sweet the sound']],
      ['Chorus', ['My chains are gone', 'Amazing love']],
    ]);
    expect(answer.song.slideCount).toBe(2);
  });
});

describe('updateSongThemeFn', () => {
  it('changes only the theme, a built-in or a stored one', async () => {
    const song = await t.repos.songs.create({
      title: 'Grace',
      artist: 'Newton',
      lyrics: LYRICS,
      tempo: 100,
    });
    t.db.sqlite
      .prepare(
        `INSERT INTO themes (id, title, background, created_at, updated_at) VALUES (?, 'Ocean', 'navy', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')`,
      )
      .run(THEME_ID);
    const answer = await fns.updateSongThemeFn({ data: { songId: song.id, themeId: THEME_ID } });
    expect(answer).toMatchObject({
      song: { themeId: THEME_ID, tempo: 100, artist: 'Newton', theme: { background: 'navy' } },
    });
    await fns.updateSongThemeFn({ data: { songId: song.id, themeId: 'theme-mist' } });
    expect(rowOf(t.db, 'songs', song.id).theme_id).toBe('theme-mist');
  });

  it('refuses bad data and answers an error for a missing song', async () => {
    await expect(fns.updateSongThemeFn({ data: 'x' })).rejects.toThrow('Unable to save theme');
    await expect(
      fns.updateSongThemeFn({ data: { songId: MISSING_SONG, themeId: null } }),
    ).resolves.toEqual({
      error: 'Song not found.',
    });
  });
});
