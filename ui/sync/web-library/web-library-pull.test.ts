// The web-library pull from the loopback backend into a real migrated
// database: what is copied, what a local row keeps, which setlist entries
// are left out and what disappears when the web no longer holds it.
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../core/db/testing/sqlite-database';
import type { BackendStub } from '../testing/backend-stub';
import {
  signedInEngine,
  startWorkspaceStub,
  stopWorkspaceStub,
  WORKSPACE,
} from '../testing/signed-in-engine';
import type { BackendSyncEngine } from '../sync-engine';
import type { WebLibraryKind } from '../sync-protocol-types';
import { pullWebLibrary, SKIPPED_ENTRIES_LOG } from './web-library-pull';

let db: SqliteTestDatabase;
let stub: BackendStub;
let engine: BackendSyncEngine;
let warned: MockInstance<typeof console.warn>;

beforeEach(async () => {
  db = openMigratedDatabase();
  stub = await startWorkspaceStub();
  engine = await signedInEngine(stub);
  warned = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

afterEach(async () => {
  warned.mockRestore();
  await stopWorkspaceStub(stub);
  db.close();
});

const web = (kind: WebLibraryKind) => stub.data.webRows(WORKSPACE, kind);
const pull = (progress?: string[]) =>
  pullWebLibrary(engine, (text) => progress?.push(text), db.database);
const all = (query: string, ...values: unknown[]) => db.sqlite.prepare(query).all(...values);
const one = (query: string, ...values: unknown[]) => db.sqlite.prepare(query).get(...values);

function localSong(id: string, title = 'Local') {
  db.sqlite
    .prepare(
      `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES (?, ?, 'la', 't', 't')`,
    )
    .run(id, title);
}

function localProgram(id: string) {
  db.sqlite
    .prepare(
      `INSERT INTO programs (id, title, created_at, updated_at) VALUES (?, 'Local', 't', 't')`,
    )
    .run(id);
}

function webSong(id: string, extra: Record<string, unknown> = {}) {
  web('song').push({
    id,
    title: `Web ${id}`,
    lyrics: 'Verse',
    updated_at: '2024-03-01',
    created_at: '2024-03-01',
    ...extra,
  });
}

const noSkips = {
  songs: 0,
  themes: 0,
  programs: 0,
  programEntries: 0,
  skippedProgramEntries: 0,
  removedSongs: 0,
  removedThemes: 0,
  removedPrograms: 0,
  removedProgramEntries: 0,
};

describe('pullWebLibrary', () => {
  it('copies each kind as clean web rows, converting the loose fields', async () => {
    webSong('song-1', {
      artist: 'Newton',
      tempo: '72',
      bpm: 'fast',
      audio: { tracks: ['a.mp3'] },
      theme_id: 'theme-w',
    });
    web('theme').push({
      id: 'theme-w',
      title: 'Dawn',
      is_default: 'true',
      custom_font_px: 64,
      updated_at: 'u',
    });
    web('program').push({
      id: 'prog-1',
      title: 'Sunday',
      override_enabled: 'false',
      tempo_override: 80,
    });
    db.sqlite
      .prepare(
        `INSERT INTO slide_decks (id, title, scenes, created_at, updated_at) VALUES ('deck-1', 'D', '[]', 't', 't')`,
      )
      .run();
    db.sqlite
      .prepare(
        `INSERT INTO media_items (id, title, kind, relative_path, created_at, updated_at) VALUES ('media-1', 'M', 'image', 'm.png', 't', 't')`,
      )
      .run();
    web('program_song').push(
      {
        id: 'e-song',
        program_id: 'prog-1',
        position: 0,
        song_id: 'song-1',
        tag_label: 'Opening',
        audio_override: { volume: 0.5 },
        created_at: '2024-03-02',
      },
      { id: 'e-deck', program_id: 'prog-1', position: 1, media_id: 'deck-1', media_kind: 'slides' },
      {
        id: 'e-media',
        program_id: 'prog-1',
        media_id: 'media-1',
        media_kind: 'image',
        audio_override: '{"raw":1}',
      },
    );

    const progress: string[] = [];
    expect(await pull(progress)).toEqual({
      ...noSkips,
      songs: 1,
      themes: 1,
      programs: 1,
      programEntries: 3,
    });

    expect(one(`SELECT * FROM songs WHERE id = 'song-1'`)).toMatchObject({
      title: 'Web song-1',
      artist: 'Newton',
      lyrics: 'Verse',
      theme_id: 'theme-w',
      tempo: 72,
      bpm: null,
      audio: '{"tracks":["a.mp3"]}',
      library_origin: 'web',
      web_id: 'song-1',
      sync_version: 0,
      sync_dirty: 0,
      last_modified_device_id: null,
      deleted_at: null,
    });
    expect(one(`SELECT * FROM themes WHERE id = 'theme-w'`)).toMatchObject({
      title: 'Dawn',
      background: 'void',
      transition: 'fade',
      font_size: 'l',
      effect: 'none',
      text_case: 'normal',
      font_weight: 'medium',
      font_family: 'outfit',
      custom_font_px: 64,
      is_default: 1,
      library_origin: 'web',
      sync_dirty: 0,
    });
    expect(
      one(
        `SELECT override_enabled, tempo_override, library_origin FROM programs WHERE id = 'prog-1'`,
      ),
    ).toEqual({
      override_enabled: 0,
      tempo_override: 80,
      library_origin: 'web',
    });
    expect(
      all(
        `SELECT id, position, song_id, slide_deck_id, media_id, tag_label, audio_override, created_at, updated_at, library_origin, sync_dirty FROM program_entries ORDER BY position, id`,
      ),
    ).toEqual([
      {
        id: 'e-media',
        position: 0,
        song_id: null,
        slide_deck_id: null,
        media_id: 'media-1',
        tag_label: null,
        audio_override: '{"raw":1}',
        created_at: expect.stringMatching(/Z$/) as string,
        updated_at: expect.stringMatching(/Z$/) as string,
        library_origin: 'web',
        sync_dirty: 0,
      },
      {
        id: 'e-song',
        position: 0,
        song_id: 'song-1',
        slide_deck_id: null,
        media_id: null,
        tag_label: 'Opening',
        audio_override: '{"volume":0.5}',
        created_at: '2024-03-02',
        updated_at: '2024-03-02',
        library_origin: 'web',
        sync_dirty: 0,
      },
      {
        id: 'e-deck',
        position: 1,
        song_id: null,
        slide_deck_id: 'deck-1',
        media_id: null,
        tag_label: null,
        audio_override: null,
        created_at: expect.any(String) as string,
        updated_at: expect.any(String) as string,
        library_origin: 'web',
        sync_dirty: 0,
      },
    ]);

    expect(progress).toEqual([
      'Pulling songs from workspace…',
      'Pulling songs from workspace… (1 loaded)',
      'Saving songs on this computer…',
      'Pulling themes from workspace…',
      'Pulling themes from workspace… (1 loaded)',
      'Saving themes on this computer…',
      'Pulling programs from workspace…',
      'Pulling programs from workspace… (1 loaded)',
      'Saving programs on this computer…',
      'Pulling setlist entries from workspace…',
      'Pulling setlist entries from workspace… (3 loaded)',
      'Saving setlist entries on this computer…',
      'Removing setlist entries deleted on the web…',
      'Removing songs deleted on the web…',
      'Removing themes deleted on the web…',
      'Removing programs deleted on the web…',
    ]);
    expect(warned).not.toHaveBeenCalled();
  });

  it('reports the count of every page of a large kind', async () => {
    for (let n = 0; n < 201; n += 1) webSong(`s-${String(n).padStart(3, '0')}`);
    const progress: string[] = [];
    expect((await pull(progress)).songs).toBe(201);
    expect(progress.filter((text) => text.startsWith('Pulling songs'))).toEqual([
      'Pulling songs from workspace…',
      'Pulling songs from workspace… (200 loaded)',
      'Pulling songs from workspace… (201 loaded)',
    ]);
    expect(one(`SELECT COUNT(*) AS n FROM songs WHERE library_origin = 'web'`)).toEqual({ n: 201 });
  });

  it('never touches a local row of the same id, but still counts the web row', async () => {
    localSong('shared', 'Mine');
    localProgram('prog-local');
    db.sqlite
      .prepare(
        `INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at) VALUES ('entry-shared', 'prog-local', 4, 'shared', 't', 't')`,
      )
      .run();
    webSong('shared', { title: 'Theirs' });
    web('program').push({ id: 'prog-local', title: 'Theirs' });
    web('program_song').push({
      id: 'entry-shared',
      program_id: 'prog-local',
      position: 9,
      song_id: 'shared',
    });

    expect(await pull()).toMatchObject({ songs: 1, programs: 1, programEntries: 1 });
    expect(
      one(`SELECT title, library_origin, web_id, sync_dirty FROM songs WHERE id = 'shared'`),
    ).toEqual({
      title: 'Mine',
      library_origin: 'local',
      web_id: null,
      sync_dirty: 1,
    });
    expect(one(`SELECT title, library_origin FROM programs WHERE id = 'prog-local'`)).toEqual({
      title: 'Local',
      library_origin: 'local',
    });
    expect(
      one(`SELECT position, library_origin FROM program_entries WHERE id = 'entry-shared'`),
    ).toEqual({ position: 4, library_origin: 'local' });
  });

  it('leaves out entries it cannot hold, logs the reasons and removes an older web entry of the same id', async () => {
    webSong('song-1');
    web('program').push({ id: 'prog-1', title: 'Sunday' });
    db.sqlite
      .prepare(
        `INSERT INTO slide_decks (id, title, scenes, created_at, updated_at, deleted_at) VALUES ('deck-gone', 'D', '[]', 't', 't', 'x')`,
      )
      .run();
    db.sqlite
      .prepare(
        `INSERT INTO media_items (id, title, kind, relative_path, created_at, updated_at, deleted_at) VALUES ('media-gone', 'M', 'video', 'v.mp4', 't', 't', 'x')`,
      )
      .run();
    // An earlier pull saved this entry when its program was still on the web.
    localSong('song-1');
    localProgram('prog-old');
    db.sqlite.prepare(`UPDATE songs SET library_origin = 'web' WHERE id = 'song-1'`).run();
    db.sqlite.prepare(`UPDATE programs SET library_origin = 'web' WHERE id = 'prog-old'`).run();
    db.sqlite
      .prepare(
        `INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at, library_origin, web_id) VALUES ('e-orphan', 'prog-old', 0, 'song-1', 't', 't', 'web', 'e-orphan')`,
      )
      .run();
    web('program_song').push(
      { id: 'e-orphan', program_id: 'prog-old', song_id: 'song-1' },
      { id: '', program_id: 'prog-1', song_id: 'song-1' },
      { id: 'e-noref', program_id: 'prog-1' },
      { id: 'e-bible', program_id: 'prog-1', scripture: { ref: 'John 3:16' }, song_id: 'song-1' },
      { id: 'e-nosong', program_id: 'prog-1', song_id: 'song-404' },
      { id: 'e-deck', program_id: 'prog-1', media_id: 'deck-gone', media_kind: 'slides' },
      { id: 'e-media', program_id: 'prog-1', media_id: 'media-gone', media_kind: 'video' },
      { id: 'e-ok', program_id: 'prog-1', song_id: 'song-1' },
    );

    const result = await pull();
    expect(result).toMatchObject({
      programEntries: 1,
      skippedProgramEntries: 7,
      removedProgramEntries: 1,
      removedPrograms: 1,
    });
    expect(warned).toHaveBeenCalledWith(SKIPPED_ENTRIES_LOG, {
      missing_program: 1,
      no_ref: 2,
      scripture: 1,
      missing_song: 1,
      missing_slide_deck: 1,
      missing_media: 1,
    });
    expect(all(`SELECT id FROM program_entries`)).toEqual([{ id: 'e-ok' }]);
  });

  it('removes a song deleted on the web together with its web entries in one run', async () => {
    webSong('keep');
    webSong('gone', { title: 'Old title' });
    web('program').push({ id: 'prog-1', title: 'Sunday' });
    web('program_song').push(
      { id: 'e-gone', program_id: 'prog-1', song_id: 'gone' },
      { id: 'e-keep', program_id: 'prog-1', song_id: 'keep', position: 1 },
    );
    await pull();

    web('song').splice(1, 1);
    web('song')[0]!.title = 'New title';
    web('program_song').splice(0, 1);
    expect(await pull()).toMatchObject({
      songs: 1,
      programEntries: 1,
      removedSongs: 1,
      removedProgramEntries: 1,
    });
    expect(all(`SELECT id, title FROM songs WHERE library_origin = 'web'`)).toEqual([
      { id: 'keep', title: 'New title' },
    ]);
    expect(all(`SELECT id FROM program_entries`)).toEqual([{ id: 'e-keep' }]);
  });

  it('an empty web library removes every web row and nothing local', async () => {
    webSong('w-song');
    web('theme').push({ id: 'w-theme', title: 'T' });
    web('program').push({ id: 'w-prog', title: 'P' });
    web('program_song').push({ id: 'w-entry', program_id: 'w-prog', song_id: 'w-song' });
    localSong('l-song');
    localProgram('l-prog');
    await pull();

    for (const kind of ['song', 'theme', 'program', 'program_song'] as const) web(kind).length = 0;
    expect(await pull()).toEqual({
      ...noSkips,
      removedSongs: 1,
      removedThemes: 1,
      removedPrograms: 1,
      removedProgramEntries: 1,
    });
    for (const table of ['songs', 'themes', 'programs', 'program_entries']) {
      expect(all(`SELECT id FROM ${table} WHERE library_origin = 'web'`)).toEqual([]);
    }
    expect(all(`SELECT id FROM songs`)).toEqual([{ id: 'l-song' }]);
    expect(one(`SELECT COUNT(*) AS n FROM themes WHERE is_default = 1`)).toEqual({ n: 3 });
  });

  it('keeps a web song a local setlist entry still names, until nothing names it', async () => {
    webSong('used');
    await pull();
    localProgram('l-prog');
    db.sqlite
      .prepare(
        `INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at) VALUES ('l-entry', 'l-prog', 0, 'used', 't', 't')`,
      )
      .run();

    web('song').length = 0;
    expect(await pull()).toMatchObject({ removedSongs: 0 });
    expect(await pull()).toMatchObject({ removedSongs: 0 });
    expect(one(`SELECT library_origin FROM songs WHERE id = 'used'`)).toEqual({
      library_origin: 'web',
    });

    db.sqlite.prepare(`DELETE FROM program_entries WHERE id = 'l-entry'`).run();
    expect(await pull()).toMatchObject({ removedSongs: 1 });
  });

  it('stops at a failed library call, keeping what was saved, and throws its sentence', async () => {
    webSong('saved-first');
    stub.data.planAnswer('rpc/desktop_library_pull', { rows: [{ id: 'saved-first', title: 'x' }] });
    stub.data.planAnswer(
      'rpc/desktop_library_pull',
      { code: 'P0001', message: 'rate_limited' },
      400,
    );
    await expect(pull()).rejects.toThrow(
      'Too many library requests. Wait a few minutes and try again.',
    );
    expect(all(`SELECT id FROM songs WHERE library_origin = 'web'`)).toEqual([
      { id: 'saved-first' },
    ]);
  });

  it('a web id that looks like SQL is only ever a value', async () => {
    const id = `x'); DELETE FROM songs; --`;
    localSong('l-song');
    webSong(id);
    await pull();
    expect(all(`SELECT id FROM songs ORDER BY id`)).toEqual([{ id: 'l-song' }, { id }]);
    web('song').length = 0;
    expect(await pull()).toMatchObject({ removedSongs: 1 });
    expect(all(`SELECT id FROM songs`)).toEqual([{ id: 'l-song' }]);
  });
});
