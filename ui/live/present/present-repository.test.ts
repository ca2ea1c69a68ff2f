// The present repository against a real SQLite database built by the shipped
// migrations: what a row reads as, what a save writes where, and that saves
// started together never lose each other's changes.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../core/db/testing/sqlite-database';
import { openTestRepositories } from '../../app/repositories/testing/test-repositories';
import {
  clearPresentRecovery,
  createPresentRepository,
  isDesktopCleanExit,
  PRESENT_STATE_MISSING,
  presentClickerTokens,
  readPresentRecovery,
  setDesktopCleanExit,
  type PresentRepository,
} from '.';
import { bibleLiveFixture, textOverlay } from './testing/live-fixtures';

const PROGRAM_A = '3b0f7c1e-8d2a-4f6b-9c3d-1e2f3a4b5c6d';
const PROGRAM_B = 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d';
const ISO_MS = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

let db: SqliteTestDatabase;
let present: PresentRepository;

beforeEach(() => {
  db = openMigratedDatabase();
  present = createPresentRepository(() => Promise.resolve(db.database));
});
afterEach(() => db.close());

function liveRow(): Record<string, unknown> {
  return db.sqlite.prepare('SELECT * FROM present_live WHERE id = 1').get() as Record<
    string,
    unknown
  >;
}

function setColumn(column: string, value: unknown): void {
  // Column names come from the test tables below, never from outside.
  db.sqlite.prepare(`UPDATE present_live SET ${column} = ? WHERE id = 1`).run(value);
}

function meta(key: string): string | undefined {
  const row = db.sqlite.prepare('SELECT value FROM meta WHERE key = ?').get(key) as
    { value: string } | undefined;
  return row?.value;
}

function setRawMeta(key: string, value: string | null): void {
  db.sqlite.prepare('DELETE FROM meta WHERE key = ?').run(key);
  if (value !== null)
    db.sqlite.prepare('INSERT INTO meta (key, value) VALUES (?, ?)').run(key, value);
}

describe('load', () => {
  it('reads the row the migrations seed', async () => {
    const state = await present.load();

    expect(state).toMatchObject({
      programId: null,
      songIndex: 0,
      slideIndex: 0,
      blackout: false,
      lookOverride: null,
      overlays: [],
      overlaysHidden: false,
      overlaysRev: 0,
      overlaysProgramId: null,
      clickerLocked: false,
      scrollPaused: false,
      runStartedAt: null,
      runEndedAt: null,
      bibleLive: null,
      presentSnapshot: '{}',
    });
    expect(state.clickerToken).toMatch(/^[0-9a-f]{22}$/);
    expect(state.updatedAt).toBe(liveRow().updated_at);
  });

  it('fails with its sentence when the row is gone, and a save then writes nothing', async () => {
    db.sqlite.prepare('DELETE FROM present_live').run();

    await expect(present.load()).rejects.toThrow(PRESENT_STATE_MISSING);
    await expect(present.save({ songIndex: 1 })).rejects.toThrow(PRESENT_STATE_MISSING);
    expect(meta('present_recovery')).toBeUndefined();
    expect(meta('desktop_clean_exit')).toBeUndefined();
  });

  const passage = bibleLiveFixture();
  const overlay = textOverlay();
  it.each<[string, string, unknown, string, unknown]>([
    ['look_override', 'look_override', '', 'lookOverride', null],
    ['look_override', 'look_override', '{"enabled":', 'lookOverride', null],
    // Read without a check: the publish normalises before it stores.
    [
      'look_override',
      'look_override',
      '{"enabled":false,"odd":1}',
      'lookOverride',
      { enabled: false, odd: 1 },
    ],
    ['overlays', 'overlays', null, 'overlays', []],
    ['overlays', 'overlays', '', 'overlays', []],
    ['overlays', 'overlays', 'not json', 'overlays', []],
    ['overlays', 'overlays', '{}', 'overlays', []],
    ['overlays', 'overlays', JSON.stringify([overlay, { type: 'text' }]), 'overlays', []],
    ['overlays', 'overlays', JSON.stringify([overlay]), 'overlays', [overlay]],
    ['bible_live', 'bible_live', '', 'bibleLive', null],
    ['bible_live', 'bible_live', '{"translation"', 'bibleLive', null],
    ['bible_live', 'bible_live', JSON.stringify({ ...passage, slideIndex: 2 }), 'bibleLive', null],
    ['bible_live', 'bible_live', JSON.stringify(passage), 'bibleLive', passage],
    ['present_snapshot', 'present_snapshot', '', 'presentSnapshot', '{}'],
    ['blackout', 'blackout', 2, 'blackout', false],
    ['blackout', 'blackout', 1, 'blackout', true],
    ['scroll_paused', 'scroll_paused', 1, 'scrollPaused', true],
    ['clicker_locked', 'clicker_locked', 1, 'clickerLocked', true],
    ['overlays_hidden', 'overlays_hidden', 1, 'overlaysHidden', true],
  ])('%s stored as %j reads as %s %j', async (_name, column, stored, field, expected) => {
    setColumn(column, stored);

    const state = (await present.load()) as unknown as Record<string, unknown>;

    expect(state[field]).toEqual(expected);
  });
});

describe('save', () => {
  it('changes only what the patch carries, and still rewrites the recovery record and the flag', async () => {
    setColumn('program_id', PROGRAM_A);
    setColumn('song_index', 2);
    setColumn('slide_index', 5);
    setColumn('blackout', 1);
    setRawMeta('desktop_clean_exit', '1');
    const before = liveRow();

    const merged = await present.save({ clickerToken: 'newtoken22characters00' });

    const after = liveRow();
    expect(after).toEqual({
      ...before,
      clicker_token: 'newtoken22characters00',
      updated_at: merged.updatedAt,
    });
    expect(merged.updatedAt).toMatch(ISO_MS);
    expect(meta('present_recovery')).toBe(
      JSON.stringify({
        programId: PROGRAM_A,
        songIndex: 2,
        slideIndex: 5,
        blackout: true,
        savedAt: merged.updatedAt,
      }),
    );
    expect(meta('desktop_clean_exit')).toBe('0');
    expect(merged).toEqual(await present.load());
  });

  it('sets a field given as null to null and keeps one left undefined', async () => {
    const passage = bibleLiveFixture();
    await present.save({ runStartedAt: '2025-01-05T09:00:00.000Z', bibleLive: passage });

    const merged = await present.save({ runStartedAt: null, bibleLive: undefined });

    expect(merged.runStartedAt).toBeNull();
    expect(merged.bibleLive).toEqual(passage);
    expect(liveRow()).toMatchObject({ run_started_at: null, bible_live: JSON.stringify(passage) });
  });

  it('writes objects as JSON text, none as NULL, and flags as 1 or 0', async () => {
    const look = { themeId: null, enabled: true, fontSize: 'xl' };
    await present.save({
      lookOverride: look,
      blackout: true,
      scrollPaused: true,
      clickerLocked: true,
      presentSnapshot: '{"updatedAt":"x","blackout":true}',
    });
    expect(liveRow()).toMatchObject({
      look_override: JSON.stringify(look),
      blackout: 1,
      scroll_paused: 1,
      clicker_locked: 1,
      overlays: '[]',
      bible_live: null,
      present_snapshot: '{"updatedAt":"x","blackout":true}',
    });

    await present.save({ lookOverride: null, blackout: false });
    expect(liveRow()).toMatchObject({ look_override: null, blackout: 0, scroll_paused: 1 });
  });

  it('raises the overlay revision on every overlay save, identical lists included, but not on a hide-only save', async () => {
    const items = [textOverlay()];
    await present.save({ programId: PROGRAM_A, overlays: items, overlaysHidden: false });
    await present.save({ programId: PROGRAM_A, overlays: items, overlaysHidden: false });
    const hidden = await present.save({ overlaysHidden: true });

    expect(hidden).toMatchObject({ overlaysRev: 2, overlaysHidden: true, overlays: items });
    expect(liveRow()).toMatchObject({ overlays_rev: 2, overlays: JSON.stringify(items) });
  });

  it('makes the program of an overlay save the live one, keeping the position', async () => {
    await present.save({ programId: PROGRAM_A, songIndex: 3, slideIndex: 1 });

    const merged = await present.save({
      programId: PROGRAM_B,
      overlays: [],
      overlaysHidden: false,
    });

    expect(merged).toMatchObject({
      programId: PROGRAM_B,
      songIndex: 3,
      slideIndex: 1,
      overlaysRev: 1,
      overlaysProgramId: PROGRAM_B,
    });
    expect(liveRow()).toMatchObject({ program_id: PROGRAM_B, overlays_program_id: PROGRAM_B });
  });

  it('records the overlay program only when the overlay save names one', async () => {
    await present.save({ programId: PROGRAM_A, overlays: [] });
    // A position change alone leaves the overlay program as it was.
    expect(await present.save({ programId: PROGRAM_B })).toMatchObject({
      overlaysRev: 1,
      overlaysProgramId: PROGRAM_A,
    });
    expect(await present.save({ overlays: [] })).toMatchObject({
      overlaysRev: 2,
      overlaysProgramId: PROGRAM_A,
    });
    expect(await present.save({ programId: null, overlays: [] })).toMatchObject({
      overlaysRev: 3,
      overlaysProgramId: null,
    });
  });

  it('leaves the recovery record and the flag written when the row update fails', async () => {
    const before = liveRow();
    setRawMeta('desktop_clean_exit', '1');

    // A value JSON cannot write fails at the row update, after the meta writes.
    await expect(present.save({ songIndex: 4, lookOverride: 1n })).rejects.toThrow();

    expect(liveRow()).toEqual(before);
    expect(JSON.parse(meta('present_recovery') ?? '')).toMatchObject({ songIndex: 4 });
    expect(meta('desktop_clean_exit')).toBe('0');
  });

  it('clearProgram takes the program off and resets position and run clock only', async () => {
    const items = [textOverlay()];
    await present.save({
      programId: PROGRAM_A,
      songIndex: 2,
      slideIndex: 3,
      blackout: true,
      runStartedAt: '2025-01-05T09:00:00.000Z',
      runEndedAt: '2025-01-05T10:00:00.000Z',
      overlays: items,
      scrollPaused: true,
      presentSnapshot: '{"updatedAt":"t","blackout":true}',
    });

    const cleared = await present.clearProgram();

    expect(cleared).toMatchObject({
      programId: null,
      songIndex: 0,
      slideIndex: 0,
      blackout: false,
      runStartedAt: null,
      runEndedAt: null,
      overlays: items,
      overlaysRev: 1,
      scrollPaused: true,
      presentSnapshot: '{"updatedAt":"t","blackout":true}',
    });
    expect(JSON.parse(meta('present_recovery') ?? '')).toMatchObject({
      programId: null,
      songIndex: 0,
    });
  });
});

describe('saves started together', () => {
  it('each reads the row the one before wrote, so no change and no revision is lost', async () => {
    const items = [textOverlay()];
    const saves = [
      present.save({ programId: PROGRAM_A }),
      present.save({ songIndex: 3 }),
      present.save({ overlays: items }),
      present.save({ slideIndex: 4 }),
      // This one fails at its write; the saves queued after it still run.
      present.save({ lookOverride: 1n }),
      present.save({ overlays: items }),
      present.save({ blackout: true }),
      present.save({ overlays: items, overlaysHidden: true }),
      present.save({ clickerToken: 'token-after-the-others' }),
    ];
    const outcomes = await Promise.allSettled(saves);

    expect(outcomes.map((outcome) => outcome.status)).toEqual([
      'fulfilled',
      'fulfilled',
      'fulfilled',
      'fulfilled',
      'rejected',
      'fulfilled',
      'fulfilled',
      'fulfilled',
      'fulfilled',
    ]);
    expect(await present.load()).toMatchObject({
      programId: PROGRAM_A,
      songIndex: 3,
      slideIndex: 4,
      blackout: true,
      overlaysHidden: true,
      overlaysRev: 3,
      clickerToken: 'token-after-the-others',
    });
    // Each answer is the row as that save left it, in call order.
    const revisions = outcomes.map((outcome) =>
      outcome.status === 'fulfilled' ? outcome.value.overlaysRev : null,
    );
    expect(revisions).toEqual([0, 0, 1, 1, null, 2, 2, 3, 3]);
  });

  it('holds across repository objects of the same page', async () => {
    const other = createPresentRepository(() => Promise.resolve(db.database));

    await Promise.all([
      present.save({ overlays: [] }),
      other.save({ overlays: [] }),
      present.save({ overlays: [] }),
      other.save({ songIndex: 7 }),
    ]);

    expect(await present.load()).toMatchObject({ overlaysRev: 3, songIndex: 7 });
  });
});

describe('recovery record and clean-exit flag', () => {
  const record = {
    programId: PROGRAM_A,
    songIndex: 2,
    slideIndex: 3,
    blackout: false,
    savedAt: '2025-01-05T09:00:00.000Z',
  };
  it.each<[string, string | null, unknown]>([
    ['missing', null, null],
    ['empty', '', null],
    ['not JSON', '{"programId":', null],
    ['an empty object', '{}', null],
    ['a list', '[2, 3]', null],
    ['JSON null', 'null', null],
    ['savedAt a number', JSON.stringify({ ...record, savedAt: 17 }), null],
    ['songIndex as text', JSON.stringify({ ...record, songIndex: '2' }), null],
    ['slideIndex missing', JSON.stringify({ ...record, slideIndex: undefined }), null],
    ['a whole record', JSON.stringify(record), record],
    // Program and blackout are taken as stored, whatever their type.
    [
      'odd program and blackout',
      JSON.stringify({ ...record, programId: 7, blackout: 'yes' }),
      { ...record, programId: 7, blackout: 'yes' },
    ],
  ])('a record that is %s reads as %j', async (_name, stored, expected) => {
    setRawMeta('present_recovery', stored);

    expect(await readPresentRecovery(db.database)).toEqual(expected);
  });

  it('is written by a save and read back, then cleared to the empty text', async () => {
    const saved = await present.save({ programId: PROGRAM_A, songIndex: 1, slideIndex: 2 });

    expect(await readPresentRecovery(db.database)).toEqual({
      programId: PROGRAM_A,
      songIndex: 1,
      slideIndex: 2,
      blackout: false,
      savedAt: saved.updatedAt,
    });

    await clearPresentRecovery(db.database);
    expect(meta('present_recovery')).toBe('');
    expect(await readPresentRecovery(db.database)).toBeNull();
  });

  it.each<[string | null, boolean]>([
    [null, true],
    ['1', true],
    ['0', false],
    ['', false],
    ['yes', false],
  ])('a flag stored as %j counts as clean: %s', async (stored, clean) => {
    setRawMeta('desktop_clean_exit', stored);

    expect(await isDesktopCleanExit(db.database)).toBe(clean);
  });

  it('writes the flag as "1" or "0"', async () => {
    await setDesktopCleanExit(false, db.database);
    expect(meta('desktop_clean_exit')).toBe('0');
    await setDesktopCleanExit(true, db.database);
    expect(meta('desktop_clean_exit')).toBe('1');
  });
});

describe('the repositories object', () => {
  it('carries the present repository over the same database', async () => {
    const t = openTestRepositories();
    try {
      await t.repos.present.save({ programId: PROGRAM_A });
      expect(t.db.sqlite.prepare('SELECT program_id FROM present_live').get()).toEqual({
        program_id: PROGRAM_A,
      });
    } finally {
      t.close();
    }
  });
});

describe('the clicker token through the repository', () => {
  it('reads the stored token and saves a new one as a live-state save', async () => {
    const tokens = presentClickerTokens(present);
    const seeded = liveRow().clicker_token;

    expect(await tokens.read()).toBe(seeded);
    await tokens.save('rotatedtoken0123456789');

    expect(await tokens.read()).toBe('rotatedtoken0123456789');
    expect(meta('desktop_clean_exit')).toBe('0');
  });
});
