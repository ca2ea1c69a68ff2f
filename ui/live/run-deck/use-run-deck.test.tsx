// @vitest-environment jsdom
// The run deck controller over the real live operations, program and song
// repositories on a migrated SQLite database: moving the show by buttons and
// keys, blackout, look changes now and on the next slide, the resume offer.
import { act, cleanup, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RepositoriesProvider } from '../../core/db/repositories-context';
import { DEFAULT_HOTKEYS, resetHotkeys, saveHotkeys } from '../../core/hotkeys/hotkeys';
import { dispatchGlobalHotkey } from '../../core/hotkeys/registration';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { buildBibleLive } from '../../library/bible/bible-live-build';
import { isScriptureError } from '../../library/bible/scripture-lyrics';
import { serveShippedBible } from '../../library/bible/testing/shipped-fetch';
import { DEFAULT_LOOK_OVERRIDE } from '../../library/look-override/look-override';
import {
  PLACEHOLDER_USER_EMAIL,
  PLACEHOLDER_USER_ID,
} from '../../programs/repository/program-records';
import { newTextOverlay } from '../../present/overlays/overlay-defaults';
import { createOverlayFunctions } from '../overlays/overlay-functions';
import { cue, lyricsOf } from '../operations/testing/cues';
import { createRunDeckServices } from './run-deck-services';
import type { RunDeckItem } from './run-deck-types';
import { LOOK_APPLY_ERROR } from './use-look-steps';
import { PUBLIC_LINK_COPIED_MS, useRunDeck } from './use-run-deck';

let t: TestRepositories;
let programId: string;
let items: RunDeckItem[];
let clipboard: string[];
let lanActivity: number;
let lanActive: boolean;

const VIDEO = cue({
  kind: 'video',
  title: 'Welcome video',
  mediaSlides: [{ src: 'http://localhost:17891/asset/welcome.mp4', mime: 'video/mp4' }],
});

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  t = openTestRepositories();
  programId = (await t.repos.programs.create({ title: 'Sunday', scheduledOn: null })).id;
  const first = await t.repos.songs.create({ title: 'First', lyrics: lyricsOf(3, 'First') });
  const second = await t.repos.songs.create({ title: 'Second', lyrics: lyricsOf(2, 'Second') });
  await t.repos.programs.addSong({ programId, songId: first.id });
  const owned = await t.repos.programs.addSong({ programId, songId: second.id });
  items = owned.items.map((item) => ({ entryId: item.entryId, song: item.cue, tag: null }));
  clipboard = [];
  lanActivity = 0;
  lanActive = false;
});
afterEach(() => {
  cleanup();
  t.close();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function mount(deckItems: RunDeckItem[] = items) {
  const services = createRunDeckServices({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
    invoke: <T,>(cmd: string) =>
      cmd === 'clicker_server_status'
        ? Promise.resolve({
            running: true,
            present_token: 'abc123',
            lan_base_url: 'http://192.168.1.5:17890/',
          } as T)
        : Promise.reject(`unknown command ${cmd}`),
    audienceOutput: { isOpen: () => Promise.resolve(false), open: () => Promise.resolve() },
    writeClipboard: (text) => {
      clipboard.push(text);
      return Promise.resolve();
    },
  });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <RepositoriesProvider repos={t.repos}>{children}</RepositoriesProvider>
  );
  return renderHook(
    () =>
      useRunDeck({
        programId,
        title: 'Sunday',
        items: deckItems,
        themes: [],
        lookOverride: { ...DEFAULT_LOOK_OVERRIDE },
        desktopLanShare: { active: lanActive, pending: false, error: null, onToggle: () => {} },
        onDesktopLanActivity: () => (lanActivity += 1),
        userId: PLACEHOLDER_USER_ID,
        userEmail: PLACEHOLDER_USER_EMAIL,
        services,
      }),
    { wrapper },
  );
}

async function drain(): Promise<void> {
  for (let round = 0; round < 15; round += 1)
    await act(async () => {
      await new Promise((resolve) => setImmediate(resolve));
    });
}

async function ready(deckItems?: RunDeckItem[]) {
  const hook = mount(deckItems);
  await drain();
  expect(hook.result.current.deck.deckReady).toBe(true);
  return hook;
}

async function press(key: string, target: EventTarget = window): Promise<KeyboardEvent> {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
  act(() => {
    target.dispatchEvent(event);
  });
  await drain();
  return event;
}

function liveRow(): Record<string, unknown> {
  return t.db.sqlite.prepare('SELECT * FROM present_live WHERE id = 1').get() as Record<
    string,
    unknown
  >;
}

const place = (hook: Awaited<ReturnType<typeof ready>>) => [
  hook.result.current.deck.songIndex,
  hook.result.current.deck.slideIndex,
];

describe('useRunDeck moving the show', () => {
  it('steps across entries, and keeps to the entry with auto-advance off', async () => {
    const hook = await ready();
    expect(hook.result.current).toMatchObject({
      controllerText: 'You are controlling',
      derived: { status: 'ready', total: 5, position: 1 },
      projectionBanner: { shown: true },
    });

    for (const expected of [
      [0, 1],
      [0, 2],
      [1, 0],
    ]) {
      await act(() => hook.result.current.transport.next());
      await drain();
      expect(place(hook)).toEqual(expected);
    }
    expect(liveRow()).toMatchObject({ program_id: programId, song_index: 1, slide_index: 0 });
    expect(hook.result.current.derived).toMatchObject({ status: 'live', position: 4 });
    expect(lanActivity).toBeGreaterThanOrEqual(3);

    act(() => hook.result.current.transport.previous());
    await drain();
    act(() => hook.result.current.transport.setAutoAdvance(false));
    expect(hook.result.current.transport).toMatchObject({
      canGoOn: false,
      nextSubline: 'Last slide · Auto-advance is off',
      hasNextEntry: true,
    });
    await act(() => hook.result.current.transport.next());
    await drain();
    expect(place(hook)).toEqual([0, 2]);

    act(() => hook.result.current.transport.goToNextSong());
    await drain();
    await act(() => hook.result.current.transport.next());
    await drain();
    expect(place(hook)).toEqual([1, 1]);
    expect(hook.result.current.derived).toMatchObject({
      status: 'end',
      nextLabel: 'End of setlist',
    });
    expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 1 });
  });

  it('blacks the screens out and back while the position stays', async () => {
    const hook = await ready();
    act(() => hook.result.current.transport.toggleBlackout());
    await drain();
    expect(liveRow().blackout).toBe(1);
    expect(hook.result.current).toMatchObject({
      stage: { kind: 'blackout' },
      derived: { status: 'blackout', spokenStatus: 'Blackout on. Screens are black.' },
    });

    act(() => hook.result.current.transport.toggleBlackout());
    await drain();
    expect(liveRow().blackout).toBe(0);
    expect(hook.result.current.stage.kind).toBe('slide');
    expect(hook.result.current.derived.spokenStatus).toBe('First, slide 1 of 3, on air');
  });
});

describe('useRunDeck keys', () => {
  it.each([
    { keys: ['ArrowRight'], place: [0, 1] },
    { keys: [' '], place: [0, 1] },
    { keys: ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowLeft'], place: [0, 2] },
    { keys: ['?', 'ArrowRight'], place: [0, 0] },
    { keys: ['?', '?', 'ArrowRight'], place: [0, 1] },
  ])('$keys moves the show to $place', async ({ keys, place: expected }) => {
    const hook = await ready();
    for (const key of keys) await press(key);
    expect(place(hook)).toEqual(expected);
  });

  it('toggles blackout with B and the full stop, and prevents the arrows default', async () => {
    const hook = await ready();
    await press('b');
    expect(hook.result.current.deck.blackout).toBe(true);
    await press('.');
    expect(hook.result.current.deck.blackout).toBe(false);
    expect((await press('ArrowRight')).defaultPrevented).toBe(true);
  });

  it('leaves keys alone while typing, inside a dialog or while an editor is open', async () => {
    const hook = await ready();
    const input = document.createElement('input');
    const dialog = document.createElement('div');
    dialog.setAttribute('role', 'dialog');
    const button = document.createElement('button');
    dialog.append(button);
    document.body.append(input, dialog);

    await press('ArrowRight', input);
    await press('b', button);
    act(() => hook.result.current.setEditing(true));
    await press('ArrowRight');
    expect(place(hook)).toEqual([0, 0]);
    expect(hook.result.current.deck.blackout).toBe(false);
    input.remove();
    dialog.remove();
  });

  it('gives Space and M to the video on a video slide', async () => {
    const hook = await ready([...items, { entryId: 'video-entry', song: VIDEO, tag: null }]);
    await press('m');
    expect(hook.result.current.transport.projectorMuted).toBe(false);

    act(() => hook.result.current.jump(2, 0));
    await drain();
    expect(hook.result.current.transport.videoPlaying).toBe(true);
    const space = await press(' ');
    expect(space.defaultPrevented).toBe(false);
    await press('ArrowLeft');
    expect(place(hook)).toEqual([1, 1]);
    act(() => hook.result.current.jump(2, 0));
    await drain();
    await press('M');
    expect(hook.result.current.transport.projectorMuted).toBe(true);
  });

  it('opens Bible mode with F7, where the OS-wide hotkeys step the passage, not the slides', async () => {
    serveShippedBible();
    const hook = await ready();
    await press('F7');
    expect(hook.result.current.bible.open).toBe(true);
    const sent = await buildBibleLive('bsb', 'John 3:16', { scriptureSize: 's' });
    if (isScriptureError(sent)) throw new Error(sent.error);
    act(() => hook.result.current.bible.sendLive(sent));
    await drain();
    const shown = () => hook.result.current.deck.bibleLive?.reference;
    act(() => dispatchGlobalHotkey('next_slide'));
    await vi.waitFor(() => expect(shown()).toBe('John 3:17'));
    act(() => dispatchGlobalHotkey('blackout'));
    await drain();
    expect(place(hook)).toEqual([0, 0]);
    expect(liveRow()).toMatchObject({ slide_index: 0, blackout: 1 });
    act(() => dispatchGlobalHotkey('prev_slide'));
    await vi.waitFor(() => expect(shown()).toBe('John 3:16'));
    expect(place(hook)).toEqual([0, 0]);
    vi.unstubAllGlobals();
  });

  it('acts on a key the operator bound without a modifier, read at the press', async () => {
    const hook = await ready();
    await press('PageDown');
    expect(place(hook)).toEqual([0, 0]);
    saveHotkeys({ ...DEFAULT_HOTKEYS, next_slide: 'PageDown', blackout: 'X' });
    try {
      const event = await press('PageDown');
      expect(event.defaultPrevented).toBe(true);
      expect(place(hook)).toEqual([0, 1]);
      await press('x');
      expect(hook.result.current.deck.blackout).toBe(true);
    } finally {
      resetHotkeys();
    }
  });
});

describe('useRunDeck look changes', () => {
  const NAVY = { ...DEFAULT_LOOK_OVERRIDE, enabled: true, fontSize: 'xl' as const };

  it('holds an on-the-next-slide look until Next, past a Previous', async () => {
    const hook = await ready();
    act(() => hook.result.current.jump(0, 1));
    await drain();
    act(() => hook.result.current.look.openDialog());
    await act(() =>
      hook.result.current.look.apply({ scope: 'run', timing: 'next', override: NAVY }),
    );
    await drain();
    expect(hook.result.current.look.pending).toBe(true);
    expect(hook.result.current.panels.look).toBe(false);
    expect(JSON.parse(liveRow().look_override as string)).toMatchObject({ enabled: false });

    act(() => hook.result.current.transport.previous());
    await drain();
    expect(hook.result.current.look.pending).toBe(true);
    expect(hook.result.current.deck.override.enabled).toBe(false);

    await act(() => hook.result.current.transport.next());
    await drain();
    expect(hook.result.current.look.pending).toBe(false);
    expect(place(hook)).toEqual([0, 1]);
    expect(JSON.parse(liveRow().look_override as string)).toMatchObject({
      enabled: true,
      fontSize: 'xl',
    });
    const stored = await t.repos.programs.getOwned(programId);
    expect(stored?.lookOverride).toMatchObject({ enabled: true, fontSize: 'xl' });
  });

  it('gives the current song another theme at once', async () => {
    const [theme] = await t.repos.themes.list();
    const hook = await ready();
    await act(() =>
      hook.result.current.look.apply({
        scope: 'song',
        timing: 'now',
        override: { ...NAVY, enabled: false, themeId: null },
        songThemeId: theme!.id,
      }),
    );
    await drain();
    expect(hook.result.current.look.error).toBe('');
    expect(hook.result.current.derived.current?.themeId).toBe(theme!.id);
    expect((await t.repos.songs.get(items[0]!.song.id))?.themeId).toBe(theme!.id);
  });

  it('refuses a song look on an entry that is not a song, and can retry', async () => {
    const hook = await ready([{ entryId: 'video-entry', song: VIDEO, tag: null }, ...items]);
    const request = {
      scope: 'song' as const,
      timing: 'now' as const,
      override: NAVY,
      songThemeId: null,
    };
    await act(() => hook.result.current.look.apply(request));
    expect(hook.result.current.look.error).toBe(LOOK_APPLY_ERROR);

    act(() => hook.result.current.jump(1, 0));
    await drain();
    await act(() => hook.result.current.look.retry());
    expect(hook.result.current.look.error).toBe('');
  });
});

describe('useRunDeck video before the show', () => {
  it('keeps an opening video waiting until the first move, and a moved-to one does not wait', async () => {
    const video = { entryId: 'video-entry', song: VIDEO, tag: null };
    const hook = await ready([video, ...items]);
    expect(hook.result.current.stage).toMatchObject({ kind: 'slide', waiting: true });
    // The first move begins the show; coming back to the video, it plays.
    await act(() => hook.result.current.transport.next());
    await drain();
    act(() => hook.result.current.transport.previous());
    await drain();
    expect(place(hook)).toEqual([0, 0]);
    expect(hook.result.current.stage).toMatchObject({ kind: 'slide', waiting: false });
  });
});

describe('useRunDeck resume offer and sharing', () => {
  it('asks before starting over while overlays are applied', async () => {
    const saved = await createOverlayFunctions({ repositories: t.repos }).saveProgramOverlaysFn({
      programId,
      baseRev: 0,
      hidden: false,
      items: [newTextOverlay(0)],
    });
    expect('ok' in saved).toBe(true);
    await createRunDeckServices({
      repositories: t.repos,
      database: () => Promise.resolve(t.db.database),
      invoke: () => Promise.reject('none'),
      audienceOutput: { isOpen: () => Promise.resolve(false), open: () => Promise.resolve() },
    }).live.publishPresentLiveFn({
      programId,
      songIndex: 1,
      slideIndex: 1,
      blackout: false,
      clientId: 'earlier-deck',
    });

    const hook = await ready();
    expect(hook.result.current.resume).toMatchObject({
      offer: { songIndex: 1, slideIndex: 1 },
      text: 'This program is live at Second, slide 2.',
    });
    act(() => hook.result.current.resume!.startOver());
    await drain();
    expect(hook.result.current.resume?.confirmingStartOver).toBe(true);
    expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 1 });

    act(() => hook.result.current.resume!.startOver());
    await drain();
    expect(hook.result.current.resume).toBeNull();
    expect(liveRow()).toMatchObject({ song_index: 0, slide_index: 0 });
  });

  it('copies the public link only while the LAN share is on', async () => {
    const off = await ready();
    expect(off.result.current.publicLink).toMatchObject({
      disabled: true,
      tip: 'Turn on Share on this network before copying a public link.',
    });
    await act(() => off.result.current.publicLink.copy());
    expect(clipboard).toEqual([]);
    off.unmount();

    lanActive = true;
    const on = await ready();
    await act(() => on.result.current.publicLink.copy());
    expect(clipboard).toEqual(['http://192.168.1.5:17890/p/abc123']);
    expect(on.result.current.publicLink.copied).toBe(true);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(PUBLIC_LINK_COPIED_MS);
    });
    expect(on.result.current.publicLink.copied).toBe(false);
  });
});

describe('useRunDeck in-run edits and looks', () => {
  const NAVY = { ...DEFAULT_LOOK_OVERRIDE, enabled: true, fontSize: 'xl' as const };

  it('publishes an on-the-next-slide look together with the move, never on the old slide', async () => {
    t.db.sqlite.exec(`CREATE TABLE published (slide_index INTEGER, look_override TEXT);
      CREATE TRIGGER log_live AFTER UPDATE ON present_live
      BEGIN INSERT INTO published VALUES (NEW.slide_index, NEW.look_override); END;`);
    const hook = await ready();
    act(() => hook.result.current.jump(0, 1));
    await drain();
    await act(() =>
      hook.result.current.look.apply({ scope: 'run', timing: 'next', override: NAVY }),
    );
    await act(() => hook.result.current.transport.next());
    await drain();
    const rows = t.db.sqlite.prepare('SELECT * FROM published').all() as {
      slide_index: number;
      look_override: string | null;
    }[];
    const withLook = rows.filter(
      (row) => (JSON.parse(row.look_override ?? '{}') as { enabled?: boolean }).enabled === true,
    );
    expect(withLook.length).toBeGreaterThan(0);
    expect(withLook.map((row) => row.slide_index)).not.toContain(1);
    expect(place(hook)).toEqual([0, 2]);
  });

  it('changes only the look of a song shown twice: each entry keeps its own track', async () => {
    const [theme] = await t.repos.themes.list();
    const song = items[0]!.song;
    const track = (title: string) => ({
      enabled: true,
      mediaId: null,
      volume: 0.5,
      loop: false,
      startOffsetSec: 0,
      fadeInSec: 0,
      fadeOutSec: 0,
      continueAcrossSlides: true,
      title,
      src: `http://localhost/${title}.mp3`,
      mime: 'audio/mpeg',
      durationSec: null,
    });
    const twice: RunDeckItem[] = [
      { entryId: 'e1', song: { ...song, backgroundAudio: track('first') }, tag: null },
      { entryId: 'e2', song: { ...song, backgroundAudio: track('second') }, tag: null },
    ];
    const hook = await ready(twice);
    await act(() =>
      hook.result.current.look.apply({
        scope: 'song',
        timing: 'now',
        override: { ...NAVY, enabled: false },
        songThemeId: theme!.id,
      }),
    );
    await drain();
    expect(
      hook.result.current.entries.map((entry) => [
        entry.song.themeId,
        entry.song.backgroundAudio?.title,
      ]),
    ).toEqual([
      [theme!.id, 'first'],
      [theme!.id, 'second'],
    ]);
  });

  it('keeps the live entry live through removals and a move, in the live row too', async () => {
    const third = await t.repos.songs.create({ title: 'Third', lyrics: lyricsOf(3, 'Third') });
    const owned = await t.repos.programs.addSong({ programId, songId: third.id });
    const all = owned.items.map((item) => ({ entryId: item.entryId, song: item.cue, tag: null }));
    const hook = await ready(all);
    act(() => hook.result.current.jump(1, 1));
    await drain();
    const steps: {
      what: string;
      run: () => Promise<void>;
      place: [number, number];
      title: string;
    }[] = [
      // "Second" is live at slide 2; "First" above it goes.
      {
        what: 'remove above',
        run: () => hook.result.current.setlist.remove(all[0]!.entryId),
        place: [0, 1],
        title: 'Second',
      },
      {
        what: 'move the live entry to the end',
        run: () => hook.result.current.setlist.reorder(all[1]!.entryId, 2),
        place: [1, 1],
        title: 'Second',
      },
      {
        what: 'remove the live entry',
        run: () => hook.result.current.setlist.remove(all[1]!.entryId),
        place: [0, 0],
        title: 'Third',
      },
    ];
    for (const step of steps) {
      await act(() => step.run());
      await drain();
      expect(place(hook), step.what).toEqual(step.place);
      expect(hook.result.current.derived.current?.title, step.what).toBe(step.title);
      expect(liveRow(), step.what).toMatchObject({
        song_index: step.place[0],
        slide_index: step.place[1],
      });
      expect(
        (JSON.parse(liveRow().present_snapshot as string) as { title: string }).title,
        step.what,
      ).toBe(step.title);
    }
    expect(hook.result.current.editError).toBe('');
  });

  it('answers an added passage with the offline refusal as the edit error', async () => {
    const hook = await ready();
    let added = true;
    await act(async () => {
      added = await hook.result.current.setlist.addScripture({
        reference: 'John 3:16',
      } as never);
    });
    expect(added).toBe(false);
    expect(hook.result.current.editError).toBe('Scripture entries are not available offline yet.');
    expect(hook.result.current.setlist.pendingKey).toBeNull();
  });
});

describe('useRunDeck song edits during the run', () => {
  const typed = (title: string, lyrics = 'Late one\n\nLate two') => ({
    title,
    artist: '',
    lyrics,
    themeId: null,
    tempo: '',
    bpm: '',
    audio: null,
  });
  const songCount = () =>
    (t.db.sqlite.prepare('SELECT COUNT(*) AS n FROM songs').get() as { n: number }).n;
  const setProgramDeleted = (deleted: boolean) =>
    t.db.sqlite
      .prepare('UPDATE programs SET deleted_at = ? WHERE id = ?')
      .run(deleted ? '2026-01-01T00:00:00.000Z' : null, programId);

  it('refuses a new song for a full program before creating anything', async () => {
    let owned = await t.repos.programs.addSong({ programId, songId: items[0]!.song.id });
    while (owned.items.length < 40)
      owned = await t.repos.programs.addSong({ programId, songId: items[0]!.song.id });
    const full = owned.items.map((item) => ({ entryId: item.entryId, song: item.cue, tag: null }));
    const hook = await ready(full);
    const before = songCount();
    act(() => hook.result.current.songEdits.newSong.openDialog());
    await act(() => hook.result.current.songEdits.newSong.save(typed('Late song')));
    expect(hook.result.current.songEdits.newSong.error).toBe('This program is full');
    expect(songCount()).toBe(before);
    expect(hook.result.current.entries).toHaveLength(40);
  });

  it('adds a saved song that failed to join on the retry, without a second copy', async () => {
    const hook = await ready();
    const before = songCount();
    act(() => hook.result.current.songEdits.newSong.openDialog());
    setProgramDeleted(true);
    await act(() => hook.result.current.songEdits.newSong.save(typed('Late song')));
    expect(hook.result.current.songEdits.newSong.error).toBe(
      'Saved to your library, but it could not be added: Program not found. Press Save and add to try again, or close this and add it from the Add panel.',
    );
    expect(songCount()).toBe(before + 1);
    expect(hook.result.current.songEdits.newSong.open).toBe(true);

    setProgramDeleted(false);
    await act(() => hook.result.current.songEdits.newSong.save(typed('Late song')));
    await drain();
    expect(songCount()).toBe(before + 1);
    expect(hook.result.current.entries.map((entry) => entry.song.title)).toEqual([
      'First',
      'Second',
      'Late song',
    ]);
    expect(hook.result.current.songEdits.newSong.open).toBe(false);
    expect(hook.result.current.songEdits.newSong.remembered).toBeNull();
    // The show stayed where it was.
    expect(place(hook)).toEqual([0, 0]);
  });

  it('stores the track of a new song and plays it with the new entry', async () => {
    const hymn = '11111111-1111-4111-8111-111111111111';
    t.files.add('a/hymn.m4a');
    t.db.sqlite
      .prepare(
        `INSERT INTO media_items (id, title, kind, relative_path, mime_type, created_at, updated_at)
         VALUES (?, 'Hymn', 'audio', 'a/hymn.m4a', 'audio/mp4', 'x', 'x')`,
      )
      .run(hymn);
    const audio = {
      enabled: true,
      mediaId: hymn,
      volume: 0.5,
      loop: true,
      startOffsetSec: 0,
      fadeInSec: 1,
      fadeOutSec: 2,
      continueAcrossSlides: true,
    };
    const hook = await ready();
    act(() => hook.result.current.songEdits.newSong.openDialog());
    await act(() => hook.result.current.songEdits.newSong.save({ ...typed('With music'), audio }));
    await drain();
    const added = hook.result.current.entries.at(-1)!;
    expect(added.song.title).toBe('With music');
    expect(added.song.backgroundAudio).toMatchObject({ ...audio, title: 'Hymn' });
    const stored = t.db.sqlite
      .prepare('SELECT audio FROM songs WHERE id = ?')
      .get(added.song.id) as { audio: string };
    expect(JSON.parse(stored.audio)).toMatchObject(audio);
  });

  it('forgets the saved song when the dialog opens again, and shows a refused title', async () => {
    const hook = await ready();
    const before = songCount();
    setProgramDeleted(true);
    act(() => hook.result.current.songEdits.newSong.openDialog());
    await act(() => hook.result.current.songEdits.newSong.save(typed('Late song')));
    expect(hook.result.current.songEdits.newSong.remembered?.title).toBe('Late song');
    act(() => hook.result.current.songEdits.newSong.close());
    act(() => hook.result.current.songEdits.newSong.openDialog());
    expect(hook.result.current.songEdits.newSong.remembered).toBeNull();

    await act(() => hook.result.current.songEdits.newSong.save(typed('  ')));
    expect(hook.result.current.songEdits.newSong.error).toBe('Title must be 1 to 200 characters');
    expect(songCount()).toBe(before + 1);
  });

  it('saves one slide of the live song to every entry, and refuses once another song is live', async () => {
    const hook = await ready();
    act(() => hook.result.current.jump(0, 1));
    await drain();
    const songId = items[0]!.song.id;
    act(() => hook.result.current.songEdits.editSlide.openAt(1));
    expect(hook.result.current.songEdits.editSlide.target).toMatchObject({
      slideIndex: 1,
      songName: 'First',
      text: 'First 2',
    });
    await act(() => hook.result.current.songEdits.editSlide.save('Fixed line\n\n  Second line '));
    await drain();
    expect(hook.result.current.songEdits.editSlide.target).toBeNull();
    expect((await t.repos.songs.get(songId))!.lyrics).toBe(
      'First 1\n\nFixed line\nSecond line\n\nFirst 3',
    );
    expect(hook.result.current.derived.currentSlide?.lines).toEqual(['Fixed line', 'Second line']);

    const cases = [
      { what: 'no lines', text: ' \n ', error: 'Slide needs at least one line' },
      { what: 'another song live', text: 'Late fix', error: 'That song is no longer current' },
    ];
    for (const { what, text, error } of cases) {
      act(() => hook.result.current.songEdits.editSlide.openAt(2));
      if (what === 'another song live') {
        act(() => hook.result.current.jump(1, 0));
        await drain();
      }
      await act(() => hook.result.current.songEdits.editSlide.save(text));
      expect(hook.result.current.songEdits.editSlide.error, what).toBe(error);
      expect((await t.repos.songs.get(songId))!.lyrics, what).toContain('First 3');
      act(() => hook.result.current.songEdits.editSlide.close());
    }
  });

  it('saves an edited song into the run and keeps the live slide within it', async () => {
    const hook = await ready();
    act(() => hook.result.current.jump(0, 2));
    await drain();
    await act(() => hook.result.current.songEdits.editSong.openFor(items[0]!.entryId));
    expect(hook.result.current.songEdits.editSong.target?.song.title).toBe('First');
    await act(() =>
      hook.result.current.songEdits.editSong.save(typed('First, shorter', 'Only one\n\nOnly two')),
    );
    await drain();
    expect(hook.result.current.songEdits.editSong.target).toBeNull();
    expect(hook.result.current.derived.current?.title).toBe('First, shorter');
    expect(place(hook)).toEqual([0, 1]);
    expect(hook.result.current.derived.currentSlide?.lines).toEqual(['Only two']);
    expect(liveRow()).toMatchObject({ song_index: 0, slide_index: 1 });

    await act(() => hook.result.current.songEdits.editSong.openFor(items[0]!.entryId));
    await act(() => hook.result.current.songEdits.editSong.save(typed('First', '')));
    expect(hook.result.current.songEdits.editSong.error).not.toBe('');
    expect(hook.result.current.editError).toBe(hook.result.current.songEdits.editSong.error);
    expect(hook.result.current.songEdits.editSong.target).not.toBeNull();
  });
});
