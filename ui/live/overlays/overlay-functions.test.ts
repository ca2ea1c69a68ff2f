// The overlay functions over the real present repository and a migrated
// SQLite database.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { newTextOverlay, newYouTubeOverlay } from '../../present/overlays/overlay-defaults';
import { createOverlayFunctions, type OverlayFunctions } from './overlay-functions';

let t: TestRepositories;
let fns: OverlayFunctions;
let programId: string;

beforeEach(async () => {
  t = openTestRepositories();
  fns = createOverlayFunctions({ repositories: t.repos });
  ({ id: programId } = await t.repos.programs.create({ title: 'Sunday', scheduledOn: null }));
});
afterEach(() => t.close());

function storedItems(): unknown[] {
  return JSON.parse(liveRow().overlays as string) as unknown[];
}

function liveRow() {
  return t.db.sqlite
    .prepare(
      'SELECT program_id, song_index, slide_index, overlays, overlays_rev, overlays_hidden, overlays_program_id FROM present_live WHERE id = 1',
    )
    .get() as Record<string, unknown>;
}

const banner = () => ({ ...newTextOverlay(0), text: 'Welcome' });

async function saveFull(items: unknown[], hidden = false) {
  return fns.saveProgramOverlaysFn({ data: { programId, baseRev: 0, hidden, items } });
}

describe('saving a set', () => {
  it('stores the items, makes the program live and raises the revision at each full save', async () => {
    t.db.sqlite.prepare('UPDATE present_live SET song_index = 3, slide_index = 2').run();
    const item = banner();
    const first = await saveFull([item]);
    expect(first).toEqual({
      ok: true,
      set: { rev: 1, hidden: false, programId, items: [item] },
      rev: 1,
      hidden: false,
      programId,
    });
    expect(liveRow()).toMatchObject({
      program_id: programId,
      song_index: 3,
      slide_index: 2,
      overlays_rev: 1,
      overlays_program_id: programId,
    });
    expect(storedItems()).toEqual([item]);

    // The same list again still counts as a new apply.
    await expect(saveFull([item])).resolves.toMatchObject({ rev: 2 });
    expect(liveRow().overlays_rev).toBe(2);
  });

  it('hides without touching the items or the revision', async () => {
    const kept = banner();
    await saveFull([kept]);
    const other = banner();
    const answer = await fns.saveProgramOverlaysFn({
      programId,
      baseRev: 1,
      hidden: true,
      hideOnly: true,
      items: [other],
    });
    expect(answer).toMatchObject({
      ok: true,
      rev: 1,
      hidden: true,
      set: { rev: 1, items: [other] },
    });
    expect(liveRow()).toMatchObject({ overlays_rev: 1, overlays_hidden: 1 });
    expect(storedItems()).toEqual([kept]);
  });

  it('stores the checked items, not what was sent', async () => {
    const sent = { ...banner(), x: 250, opacity: 5, rotate: 45 };
    const answer = await saveFull([sent]);
    expect(answer).toMatchObject({ set: { items: [{ x: 200, opacity: 10 }] } });
    expect(storedItems()[0]).not.toHaveProperty('rotate');
  });

  it('ignores the base revision: the last save wins', async () => {
    await saveFull([banner()]);
    await saveFull([banner()]);
    const stale = await fns.saveProgramOverlaysFn({ programId, baseRev: 0, items: [] });
    expect(stale).toMatchObject({ ok: true, rev: 3, set: { items: [] } });
  });

  it('refuses a list that fails its check whole and keeps the stored set', async () => {
    const kept = banner();
    await saveFull([kept]);
    for (const items of [
      [banner(), { ...banner(), text: '   ' }],
      [newYouTubeOverlay(0)],
      [
        { ...newYouTubeOverlay(0), videoId: 'dQw4w9WgXcQ' },
        { ...newYouTubeOverlay(1), videoId: 'dQw4w9WgXcQ' },
      ],
    ]) {
      await expect(saveFull(items)).resolves.toEqual({ error: 'Invalid overlay set' });
    }
    expect(liveRow().overlays_rev).toBe(1);
    expect(storedItems()).toEqual([kept]);
  });

  it.each([
    ['data that is not an object', 'items', 'Invalid overlay request'],
    [
      'items that are not a list',
      { programId: 'ok', items: 'x', baseRev: 0 },
      'Invalid overlay request',
    ],
    [
      '13 items',
      { programId: 'ok', items: Array(13).fill({}), baseRev: 0 },
      'Invalid overlay request',
    ],
    ['a missing base revision', { programId: 'ok', items: [] }, 'Invalid overlay request'],
    [
      'a fractional base revision',
      { programId: 'ok', items: [], baseRev: 1.5 },
      'Invalid overlay request',
    ],
    [
      'a base revision past the limit',
      { programId: 'ok', items: [], baseRev: 1_000_000_001 },
      'Invalid overlay request',
    ],
    [
      'a program id that is no UUID',
      { programId: 'p1', items: [], baseRev: 0 },
      'Program not found',
    ],
  ])('refuses %s', async (_label, data, sentence) => {
    const request =
      typeof data === 'object' && data.programId === 'ok' ? { ...data, programId } : data;
    await expect(fns.saveProgramOverlaysFn({ data: request })).rejects.toThrow(sentence);
    expect(liveRow().overlays_rev).toBe(0);
  });
});

describe('loading a set', () => {
  it('answers the stored set for the live program and an empty one for any other', async () => {
    const item = banner();
    await saveFull([item], true);
    await expect(fns.getProgramOverlaysFn({ programId })).resolves.toEqual({
      rev: 1,
      hidden: true,
      programId,
      items: [item],
    });
    const { id: other } = await t.repos.programs.create({ title: 'Other', scheduledOn: null });
    await expect(fns.getProgramOverlaysFn({ data: { programId: other } })).resolves.toEqual({
      rev: 0,
      hidden: false,
      programId: other,
      items: [],
    });
  });

  it('follows the live row when another program goes live', async () => {
    await saveFull([banner()]);
    const { id: other } = await t.repos.programs.create({ title: 'Other', scheduledOn: null });
    await t.repos.present.save({ programId: other });
    await expect(fns.getProgramOverlaysFn({ programId })).resolves.toMatchObject({
      items: [],
      rev: 0,
    });
  });

  it('refuses requests of the wrong shape', async () => {
    await expect(fns.getProgramOverlaysFn('x')).rejects.toThrow('Invalid program');
    await expect(fns.getProgramOverlaysFn({ programId: 7 })).rejects.toThrow(/^Program not found$/);
  });
});

describe('resolveYouTubeLinkFn', () => {
  it.each([
    [{ url: 'see https://youtu.be/dQw4w9WgXcQ?t=3' }, 'dQw4w9WgXcQ'],
    [{ url: 'https://www.youtube.com/watch?v=dQw4w9WgXcQ' }, 'dQw4w9WgXcQ'],
    [{ url: 'https://example.org' }, null],
    [{ url: 12345678901 }, null],
    [{}, null],
  ])('%j gives %j', async (data, videoId) => {
    await expect(fns.resolveYouTubeLinkFn({ data })).resolves.toEqual({ videoId });
  });

  it('refuses data that is not an object', async () => {
    await expect(fns.resolveYouTubeLinkFn('https://youtu.be/dQw4w9WgXcQ')).rejects.toThrow(
      'Invalid URL',
    );
  });
});
