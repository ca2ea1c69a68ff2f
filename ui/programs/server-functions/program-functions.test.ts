// The program server functions over the real repositories and a real migrated
// database; the host's clicker commands are answered by a small table.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { scenes } from '../../library/slides/testing/scenes';
import {
  markAllSynced,
  openTestRepositories,
  rowOf,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { PLACEHOLDER_PRESENT_TOKEN } from '../repository/program-records';
import { liveRowClickerTokens } from './clicker-token';
import { createProgramFunctions, type ProgramFunctions } from './program-functions';

let t: TestRepositories;
let fns: ProgramFunctions;
let hostCalls: string[];
let status: Record<string, unknown> | 'fail';

const RUNNING = {
  running: true,
  present_token: ' lan-token ',
  lan_base_url: 'http://192.168.1.5:17890',
  lan_url: 'http://192.168.1.5:17890/c/abc',
  pairing_code: 'ABCD2345',
};

beforeEach(() => {
  t = openTestRepositories();
  hostCalls = [];
  status = { running: false };
  const database = () => Promise.resolve(t.db.database);
  fns = createProgramFunctions({
    repositories: t.repos,
    database,
    clickerTokens: liveRowClickerTokens(database),
    invoke: <T>(cmd: string) => {
      hostCalls.push(cmd);
      if (status === 'fail') return Promise.reject('Server busy.');
      const answer =
        cmd === 'rotate_clicker_code' ? { ...status, pairing_code: 'NEWCODE2' } : status;
      return Promise.resolve(answer as T);
    },
  });
});
afterEach(() => t.close());

async function programWithSong() {
  const { id: programId } = await t.repos.programs.create({ title: 'Sunday', scheduledOn: null });
  const song = await t.repos.songs.create({ title: 'Song', lyrics: 'Words' });
  const { program } = await fns.addProgramSongFn({ data: { programId, songId: song.id } });
  return { programId, song, entryId: program.items[0]?.entryId ?? '' };
}

const MISSING = '0f1e2d3c-4b5a-4697-8a7b-6c5d4e3f2a1b';

describe('refusals', () => {
  it.each([
    ['addProgramSongFn', 'Unable to add song'],
    ['addProgramMediaFn', 'Unable to add media'],
    ['appendProgramSongFn', 'Unable to add song'],
    ['appendProgramMediaFn', 'Unable to add media'],
    ['removeProgramSongFn', 'Unable to remove entry'],
    ['reorderProgramSongFn', 'Unable to reorder'],
    ['updateProgramOverrideFn', 'Unable to save look'],
    ['updateProgramScheduleFn', 'Unable to save program'],
    ['updateProgramSongAudioFn', 'Unable to save background audio'],
    ['updateProgramSongTagFn', 'Unable to save tag'],
    ['updateProgramSongTagsFn', 'Unable to update tags'],
    ['getProgramBuilderPageFn', 'Program not found'],
    ['duplicateProgramFn', 'Unable to duplicate program'],
    ['renameProgramFn', 'Unable to rename program'],
    ['removeProgramEntriesFn', 'Unable to remove entries'],
    ['restoreProgramEntriesFn', 'Unable to restore entries'],
    ['getProgramRunPageFn', 'Program not found'],
    ['getProgramClickerFn', 'Invalid program'],
    ['updateProgramClickerFn', 'Unable to update clicker'],
  ] as const)('%s refuses data that is not an object with %j', async (name, sentence) => {
    await expect(fns[name]({ data: 'x' })).rejects.toThrow(sentence);
    await expect(fns[name](null)).rejects.toThrow(sentence);
  });

  it('tells the id check ("Program not found") from the repository ("Program not found.")', async () => {
    const song = await t.repos.songs.create({ title: 'S', lyrics: 'L' });
    await expect(fns.addProgramSongFn({ programId: 'nope', songId: song.id })).rejects.toThrow(
      /^Program not found$/,
    );
    await expect(fns.addProgramSongFn({ programId: MISSING, songId: song.id })).rejects.toThrow(
      /^Program not found\.$/,
    );
    await expect(
      fns.updateProgramScheduleFn({ programId: MISSING, scheduledOn: null }),
    ).resolves.toEqual({ error: 'Program not found' });
    await expect(fns.addProgramSongFn({ programId: MISSING, songId: 'x' })).rejects.toThrow(
      'Song not found',
    );
    await expect(fns.addProgramMediaFn({ programId: MISSING, mediaId: 'x' })).rejects.toThrow(
      'Media not found',
    );
  });

  it('refuses every scripture entry', async () => {
    await expect(fns.addProgramScriptureFn()).rejects.toThrow(
      'Scripture entries are not available offline yet.',
    );
  });
});

describe('changing a program', () => {
  it('adds a deck or a media item by the one id', async () => {
    const { programId } = await programWithSong();
    const deck = await t.repos.slides.create({ title: 'Deck', scenes: scenes(2) });
    t.files.add('p.png');
    const picture = await t.repos.media.create({
      title: 'Pic',
      kind: 'image',
      relativePath: 'p.png',
      mimeType: 'image/png',
    });
    await fns.addProgramMediaFn({ programId, mediaId: deck.id });
    const { program } = await fns.addProgramMediaFn({ programId, mediaId: picture.id, index: 0 });
    expect(program.items.map((item) => item.cue.kind)).toEqual(['image', 'song', 'slides']);
    expect(program.items[2]?.slideDeckId).toBe(deck.id);
  });

  it('renames with the length rule and marks the row', async () => {
    const { programId } = await programWithSong();
    markAllSynced(t.db, 'programs');
    await expect(fns.renameProgramFn({ programId, title: 'x'.repeat(201) })).rejects.toThrow(
      'Title must be 1 to 200 characters',
    );
    await expect(fns.renameProgramFn({ programId, title: ' Easter ' })).resolves.toEqual({
      ok: true,
    });
    expect(rowOf(t.db, 'programs', programId)).toMatchObject({ title: 'Easter', sync_dirty: 1 });
  });

  it('stores the trimmed run date and clears it with a blank', async () => {
    const { programId } = await programWithSong();
    const dated = await fns.updateProgramScheduleFn({ programId, scheduledOn: ' 2026-05-03 ' });
    expect(dated).toMatchObject({ program: { scheduledOn: '2026-05-03' } });
    await fns.updateProgramScheduleFn({ programId, scheduledOn: '' });
    expect(rowOf(t.db, 'programs', programId).scheduled_on).toBeNull();
  });

  it('sets tags (unknown colour reads blue) and clears them with an empty label', async () => {
    const { programId, entryId } = await programWithSong();
    const tagged = await fns.updateProgramSongTagFn({
      programId,
      entryId,
      tag: { label: 'Intro', color: 'purple' },
    });
    expect(tagged).toMatchObject({
      program: { items: [{ tag: { label: 'Intro', color: 'blue' } }] },
    });
    await fns.updateProgramSongTagsFn({ programId, entryIds: [entryId], tag: { label: '' } });
    expect(rowOf(t.db, 'program_entries', entryId)).toMatchObject({
      tag_label: null,
      tag_color: null,
    });
  });

  it('saves the look override and refuses a tempo outside 30-300', async () => {
    const { programId } = await programWithSong();
    await expect(
      fns.updateProgramOverrideFn({ programId, enabled: true, tempoOverride: 20 }),
    ).rejects.toThrow('Tempo must be 30 to 300 BPM');
    const saved = await fns.updateProgramOverrideFn({
      programId,
      enabled: true,
      themeId: 'theme-navy',
      fontSize: 'custom',
      customFontPx: 'big',
    });
    expect(saved).toMatchObject({
      program: {
        lookOverride: {
          enabled: true,
          themeId: 'theme-navy',
          fontSize: 'custom',
          customFontPx: null,
          theme: { background: 'navy' },
        },
      },
    });
  });
});

describe('background audio of a song entry', () => {
  const AUDIO = {
    song: 'a1000000-0000-4000-8000-000000000001',
    entry: 'a2000000-0000-4000-8000-000000000002',
  };

  function audioItems() {
    for (const [key, id] of Object.entries(AUDIO)) {
      t.files.add(`${key}.mp3`);
      t.db.sqlite
        .prepare(
          `INSERT INTO media_items (id, title, kind, relative_path, mime_type, created_at, updated_at)
           VALUES (?, ?, 'audio', ?, NULL, 'x', 'x')`,
        )
        .run(id, `${key} track`, `${key}.mp3`);
    }
  }

  it('plays the entry override when readable, else the song’s own, and nothing for a disabled setting', async () => {
    audioItems();
    const { programId, song, entryId } = await programWithSong();
    t.db.sqlite
      .prepare('UPDATE songs SET audio = ? WHERE id = ?')
      .run(JSON.stringify({ enabled: true, mediaId: AUDIO.song }), song.id);

    const run = async () =>
      (await fns.getProgramRunPageFn({ programId })).program.items[0]?.backgroundAudio;
    expect(await run()).toMatchObject({
      title: 'song track',
      mime: 'audio/mpeg',
      durationSec: null,
    });

    await fns.updateProgramSongAudioFn({
      programId,
      entryId,
      useSongDefault: false,
      audioOverride: { enabled: true, mediaId: AUDIO.entry, volume: '0.5' },
    });
    expect(await run()).toMatchObject({ title: 'entry track', volume: 0.5 });

    await fns.updateProgramSongAudioFn({
      programId,
      entryId,
      useSongDefault: false,
      audioOverride: { enabled: false, mediaId: AUDIO.entry },
    });
    expect(await run()).toBeNull();

    await fns.updateProgramSongAudioFn({ programId, entryId, useSongDefault: true });
    expect(rowOf(t.db, 'program_entries', entryId).audio_override).toBeNull();
    expect(await run()).toMatchObject({ title: 'song track' });
  });

  it('refuses settings the strict reader refuses', async () => {
    const { programId, entryId } = await programWithSong();
    await expect(
      fns.updateProgramSongAudioFn({
        programId,
        entryId,
        useSongDefault: false,
        audioOverride: { enabled: true },
      }),
    ).rejects.toThrow('Choose an audio file or turn background audio off');
  });
});

describe('run page and clicker', () => {
  it('answers the placeholder identity and token while no clicker server runs', async () => {
    const { programId } = await programWithSong();
    const page = await fns.getProgramRunPageFn({ data: { programId } });
    expect(page.workspace).toEqual({
      id: '00000000-0000-4000-8000-000000000001',
      presentToken: PLACEHOLDER_PRESENT_TOKEN,
      role: 'owner',
    });
    expect(page.user.id).toBe('00000000-0000-4000-8000-000000000002');
    expect(page.members).toEqual([]);
    expect(PLACEHOLDER_PRESENT_TOKEN).toMatch(/^[A-Za-z0-9_-]{22}$/);
    status = RUNNING;
    expect((await fns.getProgramRunPageFn({ programId })).workspace.presentToken).toBe('lan-token');
  });

  it('leaves the LAN fields out when the status call fails', async () => {
    const { programId } = await programWithSong();
    status = 'fail';
    const info = await fns.getProgramClickerFn({ programId });
    expect(Object.keys(info).sort()).toEqual(['enabled', 'token']);
    status = RUNNING;
    expect(await fns.getProgramClickerFn({ programId })).toMatchObject({
      lanClickerUrl: RUNNING.lan_url,
      pairingCode: 'ABCD2345',
    });
  });

  it.each([
    ['stopped', { running: false }, false],
    ['running', RUNNING, true],
  ])(
    'rotation while the server is %s stores 22 hex digits',
    async (_case, serverStatus, rotates) => {
      const { programId } = await programWithSong();
      status = serverStatus;
      const before = (await fns.getProgramClickerFn({ programId })).token;
      hostCalls = [];
      const info = await fns.updateProgramClickerFn({ programId, rotate: true, enabled: false });
      expect(info.token).toMatch(/^[0-9a-f]{22}$/);
      expect(info.token).not.toBe(before);
      expect(info.enabled).toBe(false);
      expect((await fns.getProgramClickerFn({ programId })).token).toBe(info.token);
      expect(hostCalls.includes('rotate_clicker_code')).toBe(rotates);
      expect(info.pairingCode).toBe(rotates ? 'NEWCODE2' : undefined);
    },
  );

  it('refuses a flag that is not a boolean', async () => {
    const { programId } = await programWithSong();
    await expect(fns.updateProgramClickerFn({ programId, rotate: 'yes' })).rejects.toThrow(
      'Unable to update clicker',
    );
  });
});

describe('builder page and pacing', () => {
  it('lists the media followed by every deck as a media record', async () => {
    const { programId } = await programWithSong();
    await t.repos.slides.create({ title: 'Deck', scenes: scenes(3) });
    const page = await fns.getProgramBuilderPageFn({ programId });
    expect(page.media).toMatchObject([
      { kind: 'slides', title: 'Deck', slideCount: 3, slides: [] },
    ]);
    expect(page.themes.map((theme) => theme.id)).toEqual([
      'theme-mist',
      'theme-navy',
      'theme-void',
    ]);
  });

  it('opens with the first songs beyond those the setlist holds, and the number of songs', async () => {
    const { programId, song } = await programWithSong();
    // The same song twice in the setlist, and one the library deleted.
    await fns.addProgramSongFn({ data: { programId, songId: song.id } });
    const gone = await t.repos.songs.create({ title: 'Gone', lyrics: 'Words' });
    await fns.addProgramSongFn({ data: { programId, songId: gone.id } });
    await t.repos.songs.delete(gone.id);
    for (let n = 0; n < 6; n += 1) await t.repos.songs.create({ title: `More ${n}`, lyrics: 'L' });
    const whole = await fns.getProgramBuilderPageFn({ programId });
    expect(whole.songs).toHaveLength(7);
    expect(whole).not.toHaveProperty('songTotal');
    // Each head asks one more song than given: the one live song the setlist holds.
    for (const [songsHead, rows] of [
      [2, 3],
      [5, 6],
    ] as const) {
      const head = await fns.getProgramBuilderPageFn({ programId, songsHead });
      expect(head.songs).toEqual(whole.songs.slice(0, rows));
      expect(head.songTotal).toBe(7);
    }
    // A head that holds every song is the whole list; and anything but a positive
    // whole number asks for the whole list.
    for (const songsHead of [6, 50, 0, -3, 2.5, '4', null]) {
      const page = await fns.getProgramBuilderPageFn({ programId, songsHead });
      expect(page.songs).toHaveLength(7);
      expect(page).not.toHaveProperty('songTotal');
    }
  });

  it('estimates a program with one song of 20 slides at 120 BPM as one minute', async () => {
    const { programId, song } = await programWithSong();
    const lyrics = Array.from({ length: 20 }, (_, index) => `Line ${index}`).join('\n\n');
    t.db.sqlite
      .prepare('UPDATE songs SET lyrics = ?, tempo = 120 WHERE id = ?')
      .run(lyrics, song.id);
    expect(await fns.getProgramsPacingFn()).toEqual([
      { programId, minutes: 1, slides: 20, timeless: 0 },
    ]);
    // Deleted from the library, the song leaves the deck and so the estimate.
    await t.repos.songs.delete(song.id);
    expect(await fns.getProgramsPacingFn()).toEqual([
      { programId, minutes: 0, slides: 0, timeless: 0 },
    ]);
  });
});
