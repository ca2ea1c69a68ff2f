// The live operations over the real repositories and a real migrated
// database: what a publish and a step store, what the deck and the output
// window read back, and when a crash offers to resume.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { DEFAULT_LOOK_OVERRIDE } from '../../library/look-override/look-override';
import { PLACEHOLDER_USER_ID } from '../../programs/repository/program-records';
import { serveShippedBible } from '../../library/bible/testing/shipped-fetch';
import { bibleLiveFixture, textOverlay } from '../present/testing/live-fixtures';
import { createLiveFunctions, type LiveFunctions } from './live-functions';
import { cue, lyricsOf } from './testing/cues';

const CLIENT = 'deck-client-1';
const MISSING_PROGRAM = '0f1e2d3c-4b5a-4697-8a7b-6c5d4e3f2a1b';
const NAVY_OVERRIDE = { ...DEFAULT_LOOK_OVERRIDE, themeId: 'theme-navy', enabled: true };

let t: TestRepositories;
let fns: LiveFunctions;

beforeEach(() => {
  t = openTestRepositories();
  fns = createLiveFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
  });
});
afterEach(() => t.close());

/** A program of two songs with 3 and 2 slides. */
async function program(title = 'Sunday'): Promise<string> {
  const { id } = await t.repos.programs.create({ title, scheduledOn: null });
  const first = await t.repos.songs.create({ title: 'First', lyrics: lyricsOf(3, 'First') });
  const second = await t.repos.songs.create({ title: 'Second', lyrics: lyricsOf(2, 'Second') });
  await t.repos.programs.addSong({ programId: id, songId: first.id });
  await t.repos.programs.addSong({ programId: id, songId: second.id });
  return id;
}

function liveRow(): Record<string, unknown> {
  return t.db.sqlite.prepare('SELECT * FROM present_live WHERE id = 1').get() as Record<
    string,
    unknown
  >;
}

function meta(key: string): string | undefined {
  const row = t.db.sqlite.prepare('SELECT value FROM meta WHERE key = ?').get(key) as
    { value: string } | undefined;
  return row?.value;
}

function setMetaRaw(key: string, value: string): void {
  t.db.sqlite
    .prepare(
      'INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value',
    )
    .run(key, value);
}

function snapshot(): unknown {
  return JSON.parse(liveRow().present_snapshot as string);
}

function publish(programId: string, fields: Record<string, unknown> = {}) {
  return fns.publishPresentLiveFn({
    data: { programId, songIndex: 0, slideIndex: 0, blackout: false, clientId: CLIENT, ...fields },
  });
}

describe('refusals', () => {
  const good = {
    programId: '3b0f7c1e-8d2a-4f6b-9c3d-1e2f3a4b5c6d',
    songIndex: 0,
    slideIndex: 0,
    clientId: CLIENT,
  };
  it.each<[string, keyof LiveFunctions, unknown, string]>([
    ['publish of a list', 'publishPresentLiveFn', [good], 'Unable to update projection'],
    [
      'publish with a bad program id',
      'publishPresentLiveFn',
      { ...good, programId: 'x' },
      'Program not found',
    ],
    [
      'publish with an index as text',
      'publishPresentLiveFn',
      { ...good, songIndex: '1' },
      'Unable to update projection',
    ],
    [
      'publish with a missing slide index',
      'publishPresentLiveFn',
      { ...good, slideIndex: undefined },
      'Unable to update projection',
    ],
    [
      'publish of cues without a content revision',
      'publishPresentLiveFn',
      { ...good, cues: [] },
      'Unable to update projection',
    ],
    [
      'publish with a short client id',
      'publishPresentLiveFn',
      { ...good, clientId: 'short' },
      'Unable to update projection',
    ],
    [
      'publish with a client id of other characters',
      'publishPresentLiveFn',
      { ...good, clientId: 'deck client 1' },
      'Unable to update projection',
    ],
    [
      'publish with a passage that fails its check',
      'publishPresentLiveFn',
      { ...good, bibleLive: { reference: 'John 3:16' } },
      'Unable to update projection',
    ],
    [
      'publish with a passage that is not an object',
      'publishPresentLiveFn',
      { ...good, bibleLive: 'John 3:16' },
      'Unable to update projection',
    ],
    ['step of a number', 'stepPresentLiveFn', 1, 'Unable to update projection'],
    [
      'step with a bad program id',
      'stepPresentLiveFn',
      { ...good, programId: 7, direction: 'next' },
      'Program not found',
    ],
    [
      'step forward by a number',
      'stepPresentLiveFn',
      { ...good, direction: 1 },
      'Unable to update projection',
    ],
    [
      'step without a client id',
      'stepPresentLiveFn',
      { ...good, direction: 'next', clientId: undefined },
      'Unable to update projection',
    ],
    ['deck read of a text', 'getDeckLiveFn', 'id', 'Program not found'],
    [
      'deck read with a bad program id',
      'getDeckLiveFn',
      { programId: 'not-a-uuid' },
      'Program not found',
    ],
  ])('%s is refused before anything is written', async (_name, fn, data, message) => {
    const before = liveRow();

    await expect(fns[fn]({ data })).rejects.toThrow(message);

    expect(liveRow()).toEqual(before);
    expect(meta('present_recovery')).toBeUndefined();
  });
});

describe('publishPresentLiveFn', () => {
  it("stores the position and a snapshot of the program's own entries", async () => {
    const programId = await program();

    const answer = await publish(programId, {
      songIndex: 1,
      slideIndex: 1,
      override: NAVY_OVERRIDE,
    });

    expect(answer).toEqual({ ok: true, runClock: true });
    const stored = await t.repos.present.load();
    expect(stored).toMatchObject({ programId, songIndex: 1, slideIndex: 1, blackout: false });
    expect(stored.lookOverride).toMatchObject({ themeId: 'theme-navy', enabled: true });
    expect(snapshot()).toEqual({
      updatedAt: expect.stringMatching(/Z$/) as unknown,
      blackout: false,
      title: 'Second',
      lines: ['Second 2'],
    });
    expect(meta('desktop_clean_exit')).toBe('0');
  });

  it('normalises the override and treats anything but an object as the override off', async () => {
    const programId = await program();

    await publish(programId, { override: { fontSize: 'huge', textCase: 'uppercase' } });
    expect((await t.repos.present.load()).lookOverride).toEqual({
      ...DEFAULT_LOOK_OVERRIDE,
      textCase: 'uppercase',
      enabled: true,
    });

    await publish(programId, { override: 'navy' });
    expect((await t.repos.present.load()).lookOverride).toEqual(DEFAULT_LOOK_OVERRIDE);
  });

  it('builds the snapshot from the cues it carries, and from none when they fail their check', async () => {
    const programId = await program();
    const sent = [cue({ title: 'Sent along', lyrics: lyricsOf(1, 'Sent') })];

    await publish(programId, { cues: sent, contentRev: 3 });
    expect(snapshot()).toMatchObject({ title: 'Sent along', lines: ['Sent 1'] });

    await publish(programId, {
      cues: [{ ...sent[0], id: 'not-a-uuid' }],
      contentRev: 4,
      songIndex: 0,
    });
    expect(Object.keys(snapshot() as object)).toEqual(['updatedAt', 'blackout']);
    expect(liveRow()).toMatchObject({ program_id: programId, song_index: 0 });
  });

  it('keeps using the entries the deck sent, without reading the program again', async () => {
    const programId = await program();
    const other = await program('Other');
    // The deck's copy differs from the stored program, so the road taken shows.
    const sent = [
      cue({ title: 'Held', lyrics: lyricsOf(2, 'Held'), slideCount: 2 }),
      cue({ title: 'Tail', lyrics: lyricsOf(1, 'Tail') }),
    ];
    await publish(programId, { cues: sent, contentRev: 1 });
    const reads = vi.spyOn(t.repos.programs, 'getOwned');

    await publish(programId, { songIndex: 0, slideIndex: 1 });
    expect(snapshot()).toMatchObject({ title: 'Held', lines: ['Held 2'] });
    await fns.stepPresentLiveFn({ data: { programId, direction: 'next', clientId: CLIENT } });
    expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 0 });
    expect(reads).not.toHaveBeenCalled();

    // Another program, or an empty list (which may be one the check refused), reads the
    // stored program as before.
    await publish(other, { slideIndex: 1 });
    expect(snapshot()).toMatchObject({ title: 'First', lines: ['First 2'] });
    expect(reads).toHaveBeenCalledTimes(1);
    await publish(programId, { cues: [], contentRev: 2 });
    await publish(programId, { slideIndex: 2 });
    expect(snapshot()).toMatchObject({ title: 'First', lines: ['First 3'] });
    expect(reads).toHaveBeenCalledTimes(2);
  });

  it('stores a program that does not exist with a snapshot of nothing', async () => {
    await publish(MISSING_PROGRAM, { songIndex: 2 });

    expect(liveRow()).toMatchObject({ program_id: MISSING_PROGRAM, song_index: 2 });
    expect(Object.keys(snapshot() as object)).toEqual(['updatedAt', 'blackout']);
  });

  it('blacks out to a snapshot of the time and the blackout alone', async () => {
    const programId = await program();

    await publish(programId, { blackout: true });

    expect(liveRow()).toMatchObject({ blackout: 1 });
    expect(Object.keys(snapshot() as object)).toEqual(['updatedAt', 'blackout']);
    expect(snapshot()).toMatchObject({ blackout: true });
  });

  it('builds the snapshot from a live passage, and blacks it out like any slide', async () => {
    const programId = await program();
    const passage = bibleLiveFixture();

    await publish(programId, { bibleLive: passage });
    expect(snapshot()).toMatchObject({ blackout: false, title: 'John 3:16-17' });

    // The deck's whole publish and a phone's partial one alike keep the blackout asked.
    await publish(programId, { blackout: true, bibleLive: passage });
    expect(await t.repos.present.load()).toMatchObject({ blackout: true, bibleLive: passage });
    expect(Object.keys(snapshot() as object)).toEqual(['updatedAt', 'blackout']);
    await publish(programId, { blackout: false, bibleLive: passage });
    await publish(programId, { blackout: true, partial: true });
    expect(await t.repos.present.load()).toMatchObject({ blackout: true, bibleLive: passage });
  });

  it('changes the passage, run clock and pauses only when the request carries them', async () => {
    const programId = await program();
    const passage = bibleLiveFixture();
    await publish(programId, {
      bibleLive: passage,
      runStartedAt: '2025-03-02T10:00:00.000Z',
      runEndedAt: null,
      clickerLocked: true,
      scrollPaused: true,
    });

    await publish(programId, { slideIndex: 1, runEndedAt: 17, clickerLocked: 'yes' });
    expect(await t.repos.present.load()).toMatchObject({
      bibleLive: passage,
      runStartedAt: '2025-03-02T10:00:00.000Z',
      runEndedAt: null,
      clickerLocked: false,
      scrollPaused: true,
    });

    await publish(programId, { bibleLive: null, runStartedAt: null });
    expect(await t.repos.present.load()).toMatchObject({ bibleLive: null, runStartedAt: null });
  });

  it('leaves the overlays and the clicker token alone', async () => {
    const programId = await program();
    const items = [textOverlay()];
    await t.repos.present.save({
      programId,
      overlays: items,
      clickerToken: 'token-kept-by-publish',
    });

    await publish(programId, { songIndex: 1 });

    expect(await t.repos.present.load()).toMatchObject({
      overlays: items,
      overlaysRev: 1,
      clickerToken: 'token-kept-by-publish',
    });
  });
});

describe('stepPresentLiveFn', () => {
  function step(programId: string, direction: string) {
    return fns.stepPresentLiveFn({ data: { programId, direction, clientId: 'lan-clicker' } });
  }

  it('moves across entries and stores only the program and the position', async () => {
    const programId = await program();
    await publish(programId, { slideIndex: 2, override: NAVY_OVERRIDE });
    const published = liveRow();

    expect(await step(programId, 'next')).toEqual({ ok: true });

    expect(liveRow()).toEqual({
      ...published,
      song_index: 1,
      slide_index: 0,
      updated_at: expect.any(String) as unknown,
    });
    await step(programId, 'prev');
    expect(liveRow()).toMatchObject({ song_index: 0, slide_index: 2 });
  });

  it('stores nothing at either end and still answers ok', async () => {
    const programId = await program();
    await publish(programId, { songIndex: 1, slideIndex: 1 });
    const atEnd = liveRow();
    const record = meta('present_recovery');

    expect(await step(programId, 'next')).toEqual({ ok: true });
    expect(liveRow()).toEqual(atEnd);
    expect(meta('present_recovery')).toBe(record);

    await publish(programId);
    const atStart = liveRow();
    await step(programId, 'prev');
    expect(liveRow()).toEqual(atStart);
  });

  it('makes the asked program live at the position after the stored indices of another', async () => {
    const other = await program('Other');
    const programId = await program('Asked');
    await publish(other, { songIndex: 0, slideIndex: 1 });

    await step(programId, 'next');

    expect(liveRow()).toMatchObject({ program_id: programId, song_index: 0, slide_index: 2 });
  });

  it('steps a live passage, not the setlist under it, and stops at the end of its book', async () => {
    serveShippedBible();
    const programId = await program();
    await publish(programId, { slideIndex: 1, bibleLive: bibleLiveFixture() });
    const shown = async () => {
      const row = await t.repos.present.load();
      return [row.songIndex, row.slideIndex, row.bibleLive?.reference, row.bibleLive?.slideIndex];
    };

    const steps: [string, unknown[]][] = [
      ['next', [0, 1, 'John 3:16-17', 1]],
      ['next', [0, 1, 'John 3:17', 0]],
      // Back onto the verse before, at its last slide.
      ['prev', [0, 1, 'John 3:16', 1]],
    ];
    for (const [direction, expected] of steps) {
      await step(programId, direction);
      expect(await shown(), direction).toEqual(expected);
    }

    const last = bibleLiveFixture({
      chapter: 21,
      verse: 25,
      verseEnd: 25,
      reference: 'John 21:25',
      slideCount: 1,
    });
    await publish(programId, { slideIndex: 1, bibleLive: last });
    const before = liveRow();
    await step(programId, 'next');
    expect(liveRow()).toEqual(before);
    vi.unstubAllGlobals();
  });

  it('moves once per step when steps arrive together', async () => {
    const programId = await program();
    await publish(programId);

    await Promise.all([step(programId, 'next'), step(programId, 'next'), step(programId, 'next')]);

    expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 0 });
  });

  it('refuses a program that does not load', async () => {
    await expect(step(MISSING_PROGRAM, 'next')).rejects.toThrow('Program not found');
  });

  it('announces each stored step to the following windows, and nothing at either end', async () => {
    const onStepStored = vi.fn();
    fns = createLiveFunctions({
      repositories: t.repos,
      database: () => Promise.resolve(t.db.database),
      onStepStored,
    });
    const programId = await program();
    await publish(programId, { songIndex: 1, slideIndex: 0 });
    expect(onStepStored).not.toHaveBeenCalled();

    await step(programId, 'next');
    expect(onStepStored).toHaveBeenCalledTimes(1);
    expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 1 });
    await step(programId, 'next');
    expect(onStepStored).toHaveBeenCalledTimes(1);
  });
});

describe('getDeckLiveFn', () => {
  it("answers the live row of this program with its passage and the operator's control", async () => {
    const programId = await program();
    const passage = bibleLiveFixture();
    await publish(programId, {
      songIndex: 1,
      override: NAVY_OVERRIDE,
      bibleLive: passage,
      runStartedAt: '2025-03-02T10:00:00.000Z',
      scrollPaused: true,
    });
    // The main window unloaded normally since: nothing to offer.
    setMetaRaw('desktop_clean_exit', '1');

    const deck = await fns.getDeckLiveFn({ data: { programId } });

    expect(deck).toEqual({
      active: true,
      programId,
      songIndex: 1,
      slideIndex: 0,
      blackout: false,
      scrollPaused: true,
      clickerLocked: false,
      override: { ...NAVY_OVERRIDE },
      controller: { userId: PLACEHOLDER_USER_ID, email: 'You', clientId: null },
      bibleLive: passage,
      runClock: { supported: true, startedAt: '2025-03-02T10:00:00.000Z', endedAt: null },
      recoveryOffer: null,
      updatedAt: liveRow().updated_at,
    });
  });

  it('reads the program again only when it is not the one whose entries the deck sent, or no stored look stands', async () => {
    const programId = await program();
    const other = await program('Other');
    await publish(programId, {
      cues: [cue({ title: 'Held', lyrics: lyricsOf(2, 'Held') })],
      contentRev: 1,
      override: NAVY_OVERRIDE,
    });
    const reads = vi.spyOn(t.repos.programs, 'getLookOverride');
    // Its look is all the deck's read needs of the program, never the setlist again.
    const wholeReads = vi.spyOn(t.repos.programs, 'getOwned');

    expect(await fns.getDeckLiveFn({ programId })).toMatchObject({
      active: true,
      override: NAVY_OVERRIDE,
    });
    expect(reads).not.toHaveBeenCalled();

    await expect(fns.getDeckLiveFn({ programId: other })).resolves.toMatchObject({
      active: false,
    });
    expect(reads).toHaveBeenCalledTimes(1);

    // Without a stored look the program's own is the answer, so it is read.
    t.db.sqlite.prepare('UPDATE present_live SET look_override = NULL').run();
    const answer = await fns.getDeckLiveFn({ programId });
    expect(reads).toHaveBeenCalledTimes(2);
    expect(wholeReads).not.toHaveBeenCalled();
    expect(answer.override).toEqual((await t.repos.programs.getOwned(programId))!.lookOverride);
  });

  it("answers another program's row without its passage or a controller, and this program's own override", async () => {
    const other = await program('Other');
    const programId = await program('Asked');
    await publish(other, { songIndex: 1, bibleLive: bibleLiveFixture() });
    // With nothing stored, the override is the program's own.
    t.db.sqlite.prepare('UPDATE present_live SET look_override = NULL').run();
    await t.repos.programs.updateLookOverride(programId, {
      enabled: true,
      themeId: null,
      fontSize: 'xl',
      customFontPx: null,
      tempoOverride: null,
      textCase: null,
      fontWeight: null,
      fontFamily: null,
    });

    const deck = await fns.getDeckLiveFn({ programId });

    expect(deck).toMatchObject({
      active: false,
      programId: other,
      songIndex: 1,
      controller: null,
      bibleLive: null,
    });
    expect(deck.override).toMatchObject({ fontSize: 'xl', enabled: true });
  });

  const record = (programId: string, songIndex: number, slideIndex: number) =>
    JSON.stringify({
      programId,
      songIndex,
      slideIndex,
      blackout: false,
      savedAt: '2025-03-02T10:05:00.000Z',
    });
  it.each<[string, string, (programId: string) => string, boolean]>([
    [
      'an unclean exit with a record of this program away from its start',
      '0',
      (id) => record(id, 1, 1),
      true,
    ],
    ['a clean exit, even with a record of this program', '1', (id) => record(id, 1, 1), false],
    ['an unclean exit at the first slide', '0', (id) => record(id, 0, 0), false],
    [
      'an unclean exit with a record of another program',
      '0',
      () => record(MISSING_PROGRAM, 1, 1),
      false,
    ],
    ['an unclean exit with an empty record', '0', () => '', false],
  ])('offers to resume after %s: %s', async (_name, flag, recordOf, offered) => {
    const programId = await program();
    setMetaRaw('present_recovery', recordOf(programId));
    setMetaRaw('desktop_clean_exit', flag);

    const deck = await fns.getDeckLiveFn({ programId });

    expect(deck.recoveryOffer).toEqual(
      offered ? { songIndex: 1, slideIndex: 1, savedAt: '2025-03-02T10:05:00.000Z' } : null,
    );
  });

  it('offers the position of the last save after a crash, until the offer is settled', async () => {
    const programId = await program();
    await publish(programId, { songIndex: 1, slideIndex: 1 });
    // The main window never unloaded: the flag stays "0".

    const offer = (await fns.getDeckLiveFn({ programId })).recoveryOffer;
    expect(offer).toMatchObject({ songIndex: 1, slideIndex: 1 });
    expect(offer?.savedAt).toBe(liveRow().updated_at);

    expect(await fns.clearPresentRecoveryFn()).toEqual({ ok: true });
    expect(meta('present_recovery')).toBe('');
    expect(meta('desktop_clean_exit')).toBe('1');
    expect((await fns.getDeckLiveFn({ programId })).recoveryOffer).toBeNull();
  });

  it('refuses a program that does not load', async () => {
    await expect(fns.getDeckLiveFn({ programId: MISSING_PROGRAM })).rejects.toThrow(
      'Program not found',
    );
  });
});

describe('getDesktopOutputFollowFn', () => {
  it('answers null while no program is live', async () => {
    expect(await fns.getDesktopOutputFollowFn()).toBeNull();
  });

  it('answers the stored state of the live program', async () => {
    const programId = await program();
    const passage = bibleLiveFixture();
    await publish(programId, {
      songIndex: 1,
      slideIndex: 1,
      override: NAVY_OVERRIDE,
      bibleLive: passage,
      scrollPaused: true,
    });

    expect(await fns.getDesktopOutputFollowFn()).toEqual({
      programId,
      songIndex: 1,
      slideIndex: 1,
      blackout: false,
      override: { ...NAVY_OVERRIDE },
      scrollPaused: true,
      bibleLive: passage,
      updatedAt: liveRow().updated_at,
    });
  });

  it("falls back to the program's override, and to the default once the program is deleted", async () => {
    const programId = await program();
    await publish(programId, { songIndex: 1 });
    t.db.sqlite.prepare('UPDATE present_live SET look_override = NULL').run();

    // A new program's override is on with nothing chosen.
    expect((await fns.getDesktopOutputFollowFn())?.override).toEqual({
      ...DEFAULT_LOOK_OVERRIDE,
      enabled: true,
    });

    await t.repos.programs.delete(programId);
    expect(await fns.getDesktopOutputFollowFn()).toMatchObject({
      programId,
      songIndex: 1,
      override: DEFAULT_LOOK_OVERRIDE,
    });
  });

  it('keeps the stored override of a deleted program', async () => {
    const programId = await program();
    await publish(programId, { override: NAVY_OVERRIDE });
    await t.repos.programs.delete(programId);

    expect((await fns.getDesktopOutputFollowFn())?.override).toMatchObject({
      themeId: 'theme-navy',
    });
  });
});
