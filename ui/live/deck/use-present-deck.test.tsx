// @vitest-environment jsdom
// The deck state holder over the real live operations on a migrated SQLite
// database, with the one-second poll on fake timers: what reaches the live
// row, what comes back from it, and the resume offer after a crash.
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import type { Cue } from '../../library/cues';
import { DEFAULT_LOOK_OVERRIDE } from '../../library/look-override/look-override';
import {
  PLACEHOLDER_USER_EMAIL,
  PLACEHOLDER_USER_ID,
} from '../../programs/repository/program-records';
import { createLiveFunctions, type LiveFunctions } from '../operations/live-functions';
import { serveShippedBible } from '../../library/bible/testing/shipped-fetch';
import { lyricsOf } from '../operations/testing/cues';
import { setDesktopCleanExit } from '../present/present-recovery';
import { bibleLiveFixture } from '../present/testing/live-fixtures';
import type { DeckLiveCalls, DeckSong, PresentDeckState } from './deck-types';
import { DECK_POLL_MS, usePresentDeck } from './use-present-deck';

let t: TestRepositories;
let fns: LiveFunctions;
let publishes: Record<string, unknown>[];
let polls: number;
/** When set, the next publish fails with this text instead of reaching the row. */
let failNextPublish: string | null;
/** When set, each read waits for this gate before it answers. */
let readGate: Promise<void> | null;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  t = openTestRepositories();
  fns = createLiveFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
  });
  publishes = [];
  polls = 0;
  failNextPublish = null;
  readGate = null;
});
afterEach(() => {
  cleanup();
  t.close();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** The deck's calls, counted, over the real functions. */
function liveCalls(): DeckLiveCalls {
  return {
    getDeckLiveFn: async (input) => {
      polls += 1;
      const answer = fns.getDeckLiveFn(input);
      if (readGate !== null) await readGate;
      return answer;
    },
    publishPresentLiveFn: (input) => {
      publishes.push((input as { data: Record<string, unknown> }).data);
      if (failNextPublish !== null) {
        const message = failNextPublish;
        failNextPublish = null;
        return Promise.reject(new Error(message));
      }
      return fns.publishPresentLiveFn(input);
    },
    clearPresentRecoveryFn: () => fns.clearPresentRecoveryFn(),
  };
}

/** A program of two songs with 3 and 2 slides; answers its id and cues. */
async function program(title = 'Sunday'): Promise<{ id: string; songs: Cue[] }> {
  const { id } = await t.repos.programs.create({ title, scheduledOn: null });
  const first = await t.repos.songs.create({ title: 'First', lyrics: lyricsOf(3, 'First') });
  const second = await t.repos.songs.create({ title: 'Second', lyrics: lyricsOf(2, 'Second') });
  await t.repos.programs.addSong({ programId: id, songId: first.id });
  const owned = await t.repos.programs.addSong({ programId: id, songId: second.id });
  return { id, songs: owned.items.map((item) => item.cue) };
}

interface Props {
  programId: string;
  songs: readonly DeckSong[];
}

function mount(programId: string, songs: readonly DeckSong[]) {
  const live = liveCalls();
  return renderHook(
    (props: Props) =>
      usePresentDeck({
        programId: props.programId,
        songs: props.songs,
        lookOverride: { ...DEFAULT_LOOK_OVERRIDE },
        resumePrompt: true,
        userId: PLACEHOLDER_USER_ID,
        userEmail: PLACEHOLDER_USER_EMAIL,
        live,
      }),
    { initialProps: { programId, songs } },
  );
}

/** Lets every pending database answer arrive without moving the fake clock. */
async function drain(): Promise<void> {
  for (let round = 0; round < 15; round += 1)
    await act(async () => {
      await new Promise((resolve) => setImmediate(resolve));
    });
}

async function pollOnce(): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(DECK_POLL_MS);
  });
  await drain();
}

async function ready(programId: string, songs: readonly DeckSong[]) {
  const hook = mount(programId, songs);
  await drain();
  expect(hook.result.current.deckReady).toBe(true);
  return hook;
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

/** Another run left the row live at this position (its last save). */
async function storedRun(programId: string, songIndex: number, slideIndex: number) {
  await fns.publishPresentLiveFn({
    programId,
    songIndex,
    slideIndex,
    blackout: false,
    clientId: 'earlier-deck',
    runStartedAt: '2026-01-04T09:00:00.000Z',
  });
}

describe('usePresentDeck publishing', () => {
  it('leaves the row alone when it opens and publishes the first move with the run start', async () => {
    const other = await program('Other');
    await storedRun(other.id, 1, 0);
    await setDesktopCleanExit(true, t.db.database);
    const { id, songs } = await program();
    const hook = await ready(id, songs);

    expect(hook.result.current).toMatchObject({
      songIndex: 0,
      slideIndex: 0,
      published: false,
      atStart: true,
      resumeOffer: null,
    });
    expect(publishes).toHaveLength(0);
    expect(liveRow().program_id).toBe(other.id);

    act(() => hook.result.current.goForward());
    await drain();
    expect(liveRow()).toMatchObject({ program_id: id, song_index: 0, slide_index: 1 });
    expect(typeof liveRow().run_started_at).toBe('string');
    expect(liveRow().run_started_at).not.toBe('2026-01-04T09:00:00.000Z');
    expect(hook.result.current).toMatchObject({
      published: true,
      controller: { userId: PLACEHOLDER_USER_ID, clientId: hook.result.current.clientId },
    });
    // The first publish carries the entries, without their background track.
    expect(publishes[0]).toMatchObject({ contentRev: 0, runEndedAt: null });
    expect((publishes[0]!.cues as unknown[]).length).toBe(2);

    // A second move carries neither the entries again nor the clock.
    act(() => hook.result.current.goForward());
    await drain();
    expect(publishes).toHaveLength(2);
    expect(publishes[1]).not.toHaveProperty('cues');
    expect(publishes[1]).not.toHaveProperty('runStartedAt');
    expect(liveRow().slide_index).toBe(2);
  });

  it('stores no run start when the first change is a look change', async () => {
    await storedRun((await program('Other')).id, 0, 1);
    const { id, songs } = await program();
    const hook = await ready(id, songs);

    act(() =>
      hook.result.current.setOverride({ ...DEFAULT_LOOK_OVERRIDE, enabled: true, fontSize: 'xl' }),
    );
    await drain();
    expect(publishes[0]).toMatchObject({ runStartedAt: null, runEndedAt: null });
    expect(liveRow()).toMatchObject({ program_id: id, run_started_at: null, run_ended_at: null });
    expect(JSON.parse(liveRow().look_override as string)).toMatchObject({ fontSize: 'xl' });
  });

  it('moves within an entry only when told not to cross into the next one', async () => {
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.goTo(0, 2));
    await drain();
    const sent = publishes.length;

    act(() => hook.result.current.goForward(false));
    await drain();
    expect(hook.result.current).toMatchObject({ songIndex: 0, slideIndex: 2 });
    expect(publishes).toHaveLength(sent);

    act(() => hook.result.current.goForward());
    await drain();
    expect(hook.result.current).toMatchObject({ songIndex: 1, slideIndex: 0 });
    act(() => hook.result.current.goBack());
    await drain();
    expect(liveRow()).toMatchObject({ song_index: 0, slide_index: 2 });
  });

  it('turns blackout off in the same publish that sends a passage', async () => {
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.setBlackout((on) => !on));
    await drain();
    expect(liveRow().blackout).toBe(1);

    act(() => hook.result.current.publishBibleLive(bibleLiveFixture()));
    await drain();
    expect(hook.result.current.blackout).toBe(false);
    expect(publishes.at(-1)).toMatchObject({ blackout: false });
    expect(liveRow().blackout).toBe(0);
    expect(JSON.parse(liveRow().bible_live as string)).toMatchObject({ reference: 'John 3:16-17' });

    act(() => hook.result.current.clearBibleLive());
    await drain();
    expect(liveRow().bible_live).toBeNull();
  });

  it.each([
    ['a step of the passage', (deck: PresentDeckState) => deck.goForward(), { slideIndex: 1 }],
    [
      'the passage shown another way',
      (deck: PresentDeckState) => deck.updateBibleLive(bibleLiveFixture({ blank: true })),
      { blank: true },
    ],
  ])('keeps the screens black through %s', async (_what, change, stored) => {
    serveShippedBible();
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.publishBibleLive(bibleLiveFixture()));
    act(() => hook.result.current.setBlackout(true));
    await drain();
    expect(liveRow().blackout).toBe(1);

    act(() => change(hook.result.current));
    await drain();
    expect(JSON.parse(liveRow().bible_live as string)).toMatchObject(stored);
    expect(hook.result.current.blackout).toBe(true);
    expect(liveRow().blackout).toBe(1);
  });

  it('sets the run end at the last slide and clears it when an entry is added after it', async () => {
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.goTo(1, 1));
    await drain();
    expect(hook.result.current.atEnd).toBe(true);
    expect(typeof liveRow().run_ended_at).toBe('string');

    const third = await t.repos.songs.create({ title: 'Third', lyrics: lyricsOf(1) });
    const owned = await t.repos.programs.addSong({ programId: id, songId: third.id });
    hook.rerender({ programId: id, songs: owned.items.map((item) => item.cue) });
    await drain();
    expect(hook.result.current).toMatchObject({ atEnd: false, runEndedAt: null });
    expect(liveRow().run_ended_at).toBeNull();
    // The changed entries travel with that publish under a new revision.
    expect(publishes.at(-1)).toMatchObject({ contentRev: 1 });
    expect((publishes.at(-1)!.cues as unknown[]).length).toBe(3);
  });
});

describe('usePresentDeck polling', () => {
  it('takes over a phone step within a second and publishes nothing back', async () => {
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.goForward());
    await drain();
    const sent = publishes.length;

    await fns.stepPresentLiveFn({ programId: id, direction: 'next', clientId: 'lan-clicker' });
    await pollOnce();
    expect(hook.result.current).toMatchObject({ songIndex: 0, slideIndex: 2 });

    // Its messages tell the step's own time, not when the deck took it in.
    expect(hook.result.current.stateMadeAt()).toBe(Date.parse(liveRow().updated_at as string));

    // Quiet polls that find the row as the deck holds it publish nothing.
    for (let round = 0; round < 5; round += 1) await pollOnce();
    expect(publishes).toHaveLength(sent);
    expect(polls).toBeGreaterThanOrEqual(6);

    act(() => hook.result.current.goForward());
    expect(hook.result.current.stateMadeAt()).toBeNull();
  });

  it('polls once a second after each answer, and only one read at a time', async () => {
    const { id, songs } = await program();
    await ready(id, songs);
    const atReady = polls;
    await act(async () => {
      await vi.advanceTimersByTimeAsync(DECK_POLL_MS - 1);
    });
    expect(polls).toBe(atReady);
    await pollOnce();
    expect(polls).toBe(atReady + 1);

    // A read that hangs holds the poll back instead of piling up reads.
    let open!: () => void;
    readGate = new Promise((resolve) => (open = resolve));
    await pollOnce();
    await pollOnce();
    await pollOnce();
    expect(polls).toBe(atReady + 2);
    readGate = null;
    open();
    await drain();
    await pollOnce();
    expect(polls).toBe(atReady + 3);
  });

  it('keeps a clicker pause that it published', async () => {
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.setClickerLocked(true));
    await drain();
    expect(liveRow().clicker_locked).toBe(1);
    await pollOnce();
    expect(hook.result.current.clickerLocked).toBe(true);
  });

  it('takes the stored position back after a failed publish', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.goTo(0, 1));
    await drain();

    failNextPublish = 'disk full';
    act(() => hook.result.current.goTo(1, 0));
    await drain();
    expect(hook.result.current).toMatchObject({ songIndex: 1, slideIndex: 0 });
    expect(String(logged.mock.calls.at(-1)?.[1])).toContain('disk full');

    await pollOnce();
    expect(hook.result.current).toMatchObject({ songIndex: 0, slideIndex: 1 });
  });

  it('drops a poll answer read before a local change', async () => {
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.goTo(0, 1));
    await drain();

    // The poll reads (0, 1); its answer arrives after the operator moved on.
    let open!: () => void;
    readGate = new Promise((resolve) => (open = resolve));
    await pollOnce();
    act(() => hook.result.current.goTo(1, 1));
    await drain();
    readGate = null;
    open();
    await drain();
    expect(hook.result.current).toMatchObject({ songIndex: 1, slideIndex: 1 });
    expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 1 });
  });

  it('drops a poll answer read after a local change but before its publish went out', async () => {
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.goTo(0, 1));
    await drain();

    // The move is committed but not yet drawn, so its publish has not started, when the
    // poll's timer fires and reads the row; the read answers before the draw.
    await act(async () => {
      hook.result.current.goTo(1, 1);
      vi.advanceTimersByTime(DECK_POLL_MS);
      for (let turn = 0; turn < 50; turn += 1) await Promise.resolve();
    });
    await drain();
    expect(hook.result.current).toMatchObject({ songIndex: 1, slideIndex: 1 });
    expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 1 });
  });
});

describe('usePresentDeck beside a phone', () => {
  const phoneStep = (programId: string, direction: 'next' | 'prev') =>
    fns.stepPresentLiveFn({ programId, direction, clientId: 'lan-clicker', fromPhone: true });
  const phoneBlackout = (programId: string, blackout: boolean) =>
    fns.publishPresentLiveFn({
      programId,
      blackout,
      partial: true,
      fromPhone: true,
      clientId: 'lan-clicker',
    });

  it('stores only the pause it changed, keeping a place and a blackout a phone stored since its last poll', async () => {
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.goForward());
    await drain();

    await phoneStep(id, 'next');
    await phoneBlackout(id, true);
    act(() => hook.result.current.setClickerLocked(true));
    await drain();

    expect(liveRow()).toMatchObject({ clicker_locked: 1, slide_index: 2, blackout: 1 });
    expect(publishes.at(-1)).toMatchObject({ partial: true, clickerLocked: true });
    expect(publishes.at(-1)).not.toHaveProperty('slideIndex');
    expect(publishes.at(-1)).not.toHaveProperty('blackout');
    // The next poll brings both into the deck.
    await pollOnce();
    expect(hook.result.current).toMatchObject({ slideIndex: 2, blackout: true });
  });

  it("records the run's end at a phone's step onto the last slide without putting back a step made meanwhile", async () => {
    const { id, songs } = await program();
    const hook = await ready(id, songs);
    act(() => hook.result.current.goTo(1, 0));
    await drain();
    await phoneStep(id, 'next');

    // The poll reads the last slide; before its answer arrives the phone steps back.
    let open!: () => void;
    readGate = new Promise((resolve) => (open = resolve));
    await pollOnce();
    await phoneStep(id, 'prev');
    readGate = null;
    open();
    await drain();

    expect(hook.result.current).toMatchObject({ songIndex: 1, slideIndex: 1, atEnd: true });
    expect(typeof liveRow().run_ended_at).toBe('string');
    expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 0 });
  });
});

describe('usePresentDeck resume offer', () => {
  it.each([
    { name: 'after a crash at the recorded place', clean: false, at: [1, 1], offer: [1, 1] },
    { name: 'after a clean exit while still live', clean: true, at: [1, 0], offer: [1, 0] },
    { name: 'not for a clean exit at the start', clean: true, at: [0, 0], offer: null },
    { name: 'not for a crash at the start', clean: false, at: [0, 0], offer: null },
  ])('offers to resume $name', async ({ clean, at, offer }) => {
    const { id, songs } = await program();
    await storedRun(id, at[0]!, at[1]!);
    await setDesktopCleanExit(clean, t.db.database);
    const hook = await ready(id, songs);
    expect(hook.result.current).toMatchObject({
      songIndex: at[0],
      slideIndex: at[1],
      published: true,
      resumeOffer: offer === null ? null : { songIndex: offer[0], slideIndex: offer[1] },
    });
    expect(publishes).toHaveLength(0);
  });

  it('offers a crashed run of this program even when another program is live now', async () => {
    const { id, songs } = await program();
    await storedRun(id, 1, 1);
    // The other program went live by a phone step, which keeps the record's program.
    t.db.sqlite.prepare("UPDATE present_live SET program_id = 'elsewhere' WHERE id = 1").run();
    const hook = await ready(id, songs);
    expect(hook.result.current).toMatchObject({
      songIndex: 1,
      slideIndex: 1,
      published: false,
      resumeOffer: { songIndex: 1, slideIndex: 1 },
    });
  });

  it('resumes where the run was and settles the record', async () => {
    const { id, songs } = await program();
    await storedRun(id, 1, 1);
    const hook = await ready(id, songs);
    const before = liveRow();

    act(() => hook.result.current.confirmResume());
    await drain();
    expect(hook.result.current).toMatchObject({ resumeOffer: null, songIndex: 1, slideIndex: 1 });
    expect(meta('present_recovery')).toBe('');
    expect(meta('desktop_clean_exit')).toBe('1');
    expect(liveRow()).toEqual(before);
    expect(publishes).toHaveLength(0);
  });

  it('starts over at the first slide with a new run start and keeps the passage', async () => {
    const { id, songs } = await program();
    await fns.publishPresentLiveFn({
      programId: id,
      songIndex: 1,
      slideIndex: 1,
      blackout: false,
      clientId: 'earlier-deck',
      runStartedAt: '2026-01-04T09:00:00.000Z',
      scrollPaused: true,
      bibleLive: bibleLiveFixture(),
    });
    const hook = await ready(id, songs);
    expect(hook.result.current.resumeOffer).toEqual({ songIndex: 1, slideIndex: 1 });

    act(() => hook.result.current.confirmStartOver());
    await drain();
    expect(hook.result.current).toMatchObject({ resumeOffer: null, songIndex: 0, slideIndex: 0 });
    expect(publishes).toHaveLength(1);
    expect(publishes[0]).not.toHaveProperty('bibleLive');
    expect(publishes[0]).toMatchObject({ songIndex: 0, slideIndex: 0, scrollPaused: false });
    const row = liveRow();
    expect(row).toMatchObject({ song_index: 0, slide_index: 0, scroll_paused: 0 });
    expect(row.run_started_at).not.toBe('2026-01-04T09:00:00.000Z');
    expect(row.bible_live).not.toBeNull();
  });
});
