// @vitest-environment jsdom
// The run deck's screen over the real program, song and live repositories on
// a migrated SQLite database: what each layout shows at a place in the show,
// and which move each control makes (read back from the live row).
import { act, cleanup, fireEvent, screen, within, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import { lyricsOf } from '../../operations/testing/cues';
import { drain, renderRunDeckScreen, stillHostDeps } from './testing/deck-screen-fixture';
import { STRIP_PREFS_KEY } from './strip-layout';
import { standInWindowLayout } from '../../../app/testing/page-fixture';
import { serveShippedBible } from '../../../library/bible/testing/shipped-fetch';
import { installFakeMedia } from '../../../present/players/testing/fake-media';
import { resetQueryCacheForTests } from '../../../core/cache/query-cache';

let t: TestRepositories;
let programId: string;
let exits: number;
let calls: string[];

const FIRST_LYRICS = '[Verse 1]\nGrace one\n\nGrace two\n\n[Chorus]\nSing it loud';

function setWindow(width: number, height: number) {
  Object.assign(window, { innerWidth: width, innerHeight: height });
  act(() => {
    window.dispatchEvent(new Event('resize'));
  });
}

beforeEach(async () => {
  window.localStorage.clear();
  // jsdom has no media playback; the background-audio player pauses its elements.
  window.HTMLMediaElement.prototype.pause = () => {};
  standInWindowLayout(() => false);
  Object.assign(window, { innerWidth: 1400, innerHeight: 600 });
  exits = 0;
  calls = [];
  t = openTestRepositories();
  programId = (await t.repos.programs.create({ title: 'Sunday', scheduledOn: null })).id;
  const first = await t.repos.songs.create({ title: 'Grace', lyrics: FIRST_LYRICS });
  const second = await t.repos.songs.create({ title: 'Doxology', lyrics: lyricsOf(2, 'Praise') });
  await t.repos.programs.addSong({ programId, songId: first.id });
  await t.repos.programs.addSong({ programId, songId: second.id });
});
afterEach(() => {
  cleanup();
  t.close();
  vi.unstubAllGlobals();
});

const deps = () => stillHostDeps(t, { calls });

async function openDeck(id = programId) {
  const view = renderRunDeckScreen(t, id, deps(), () => (exits += 1));
  await drain();
  expect(view.container.querySelector('[data-slot="run-deck"]')?.getAttribute('data-ready')).toBe(
    'true',
  );
  return view;
}

function liveRow() {
  return t.db.sqlite
    .prepare('SELECT program_id, song_index, slide_index, blackout FROM present_live WHERE id = 1')
    .get() as {
    program_id: string | null;
    song_index: number;
    slide_index: number;
    blackout: number;
  };
}

async function click(element: HTMLElement) {
  fireEvent.click(element);
  await drain();
}

const button = (name: string | RegExp) => screen.getByRole('button', { name });
const status = () => document.querySelector('[data-slot="deck-status"]')?.textContent;
const thumbs = () =>
  [...document.querySelectorAll<HTMLElement>('[data-slot="strip-thumb"]')].map(
    (thumb) => thumb.dataset.state,
  );
const text = (slot: string) => document.querySelector(`[data-slot="${slot}"]`)?.textContent;
const sublines = () =>
  [...document.querySelectorAll('[data-slot="setlist-row-subline"]')].map(
    (line) => line.textContent,
  );

describe('run deck view, wide layout', () => {
  it('shows the first slide ready and moves the show with Next and Previous', async () => {
    await openDeck();
    expect(document.querySelector('[data-layout="wide"]')).not.toBeNull();
    expect(status()).toBe('READY');
    expect(text('deck-sync')).toBe('Local');
    expect(text('deck-position')).toBe('Song 1 of 2 · Slide 1 of 3');
    expect(text('live-footer')).toBe('Grace · slide 1 of 3');
    expect(text('next-place')).toBe('Same song · slide 2 of 3');
    expect(text('setlist-count')).toBe('2 items · 1 of 2 playing');
    expect(thumbs()).toEqual(['current', 'next', 'idle']);
    expect(button('Previous').hasAttribute('disabled')).toBe(true);
    await waitFor(() => expect(liveRow().program_id).toBeNull());

    await click(button('Next slide'));
    await waitFor(() =>
      expect(liveRow()).toMatchObject({ program_id: programId, song_index: 0, slide_index: 1 }),
    );
    expect(status()).toBe('ON AIR');
    expect(document.querySelector('.quarn-onair-dot')).not.toBeNull();
    expect(thumbs()).toEqual(['idle', 'onair', 'next']);
    expect(text('next-subline')).toBe('Chorus');
    expect(sublines()).toEqual(['Now playing · slide 2 of 3', '2 slides']);

    await click(button('Next slide'));
    expect(text('next-place')).toBe('Next song · Doxology');
    await click(button('Next slide'));
    await waitFor(() => expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 0 }));
    expect(text('live-footer')).toBe('Doxology · slide 1 of 2');
    expect(sublines()).toEqual(['3 slides', 'Now playing · slide 1 of 2']);

    await click(button('Previous'));
    await waitFor(() => expect(liveRow()).toMatchObject({ song_index: 0, slide_index: 2 }));
  });

  it('blacks out from the transport and restores from the live card', async () => {
    await openDeck();
    await click(button('Next slide'));
    await click(button('Blackout'));
    await waitFor(() => expect(liveRow().blackout).toBe(1));
    expect(status()).toBe('BLACKOUT');
    expect(screen.getByText('Blackout on')).toBeTruthy();
    expect(thumbs()).toEqual(['idle', 'hold', 'next']);
    expect(screen.getByText('BLACKOUT', { selector: 'span.rounded' })).toBeTruthy();

    // Slides still move underneath the black screens.
    await click(button('Next slide'));
    await waitFor(() => expect(liveRow()).toMatchObject({ slide_index: 2, blackout: 1 }));

    const card = screen.getByRole('region', { name: 'Live' });
    await click(within(card).getByRole('button', { name: 'Restore screens' }));
    await waitFor(() => expect(liveRow().blackout).toBe(0));
    expect(status()).toBe('ON AIR');
  });

  it('jumps from the strip, its section buttons, the setlist and the next menu', async () => {
    await openDeck();
    await click(button('3 Chorus'));
    await waitFor(() => expect(liveRow()).toMatchObject({ song_index: 0, slide_index: 2 }));
    const sections = screen.getByRole('group', { name: 'Sections' });
    expect(within(sections).getByRole('button', { current: true }).textContent).toBe('Chorus');
    await click(within(sections).getByRole('button', { name: 'Verse 1' }));
    await waitFor(() => expect(liveRow()).toMatchObject({ song_index: 0, slide_index: 0 }));

    const setlist = screen.getByRole('region', { name: 'Setlist' });
    await click(within(setlist).getByRole('button', { name: /^\d+\s*Doxology/ }));
    await waitFor(() => expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 0 }));
    expect(text('next-place')).toBe('Same song · slide 2 of 2');
    await click(within(setlist).getByRole('button', { name: /^\d+\s*Grace/ }));

    await click(button('Then: Doxology'));
    const menu = screen.getByRole('dialog', { name: 'Next song' });
    expect(within(menu).getByText('2 slides')).toBeTruthy();
    await click(within(menu).getByRole('button', { name: 'Go to song' }));
    await waitFor(() => expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 0 }));
  });

  it('stops at the end of an entry with auto-advance off', async () => {
    await openDeck();
    await click(button('3 Chorus'));
    await click(button('Then: Doxology'));
    await click(screen.getByRole('switch'));
    expect(text('next-place')).toBe('Next song · Doxology (auto-advance is off)');
    expect(text('next-subline')).toBe('Last slide · Auto-advance is off');
    expect(button('Next slide').hasAttribute('disabled')).toBe(true);
  });

  it('offers the audience output and keeps the public link off without network sharing', async () => {
    await openDeck();
    expect(screen.getByRole('note', { name: 'Audience output is not open.' })).toBeTruthy();
    const toolbar = screen.getByRole('toolbar', { name: 'Share and output' });
    const audience = within(toolbar).getByRole('button', { name: 'Audience output' });
    expect(audience.textContent).toContain('Not open');
    const link = within(toolbar).getByRole('button', { name: 'Public link' });
    expect(link.hasAttribute('disabled')).toBe(true);
    expect(link.getAttribute('title')).toBe(
      'Turn on Share on this network before copying a public link.',
    );
    await click(within(toolbar).getByRole('button', { name: 'Share network' }));
    expect(calls).toContain('start_clicker_server');
    await click(button('Dismiss'));
    expect(screen.queryByRole('note', { name: 'Audience output is not open.' })).toBeNull();
  });

  it('opens the shortcut list with "?"', async () => {
    await openDeck();
    act(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: '?', bubbles: true }));
    });
    await drain();
    const dialog = screen.getByRole('dialog', { name: 'Keyboard shortcuts' });
    expect(
      within(dialog)
        .getAllByRole('definition')
        .map((row) => row.textContent),
    ).toEqual([
      'Previous slide',
      'Next slide',
      'Next slide (not while a video plays)',
      'Blackout on or off',
      'Mute the projector (only while a video plays)',
      'Fullscreen (in the projection window)',
      'Show this list',
    ]);
    // Only "?" reaches the deck under the list, and it closes the list again.
    act(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
    });
    await drain();
    expect(text('live-footer')).toBe('Grace · slide 1 of 3');
    act(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: '?', bubbles: true }));
    });
    await drain();
    expect(screen.queryByRole('dialog', { name: 'Keyboard shortcuts' })).toBeNull();
  });
});

describe('run deck view, keys after a menu or dialog', () => {
  const openSetup = async () => {
    fireEvent.keyDown(button('Setup'), { key: 'Enter' });
    await drain();
  };
  const choose = async (item: RegExp) => {
    await openSetup();
    fireEvent.click(screen.getByRole('menuitem', { name: item }));
    await drain();
  };
  // Each leaves the focus where closing put it: mostly on the button that opened it.
  const closings: { what: string; run: () => Promise<void> }[] = [
    {
      what: 'Setup → Confidence monitor',
      run: () => choose(/Confidence monitor/),
    },
    {
      what: 'Setup closed with Escape',
      run: async () => {
        await openSetup();
        fireEvent.keyDown(screen.getByRole('menu'), { key: 'Escape' });
        await drain();
      },
    },
    {
      what: 'the shortcut list from Setup, closed with Escape',
      run: async () => {
        await choose(/Keyboard shortcuts/);
        fireEvent.keyDown(screen.getByRole('dialog', { name: 'Keyboard shortcuts' }), {
          key: 'Escape',
        });
        await drain();
      },
    },
    {
      what: 'the look dialog, closed with Escape',
      run: async () => {
        await choose(/Look & theme/);
        fireEvent.keyDown(screen.getByRole('dialog', { name: 'Look & theme' }), {
          key: 'Escape',
        });
        await drain();
      },
    },
    {
      what: 'the Share clicker dialog, closed with Escape',
      run: async () => {
        await click(button('Clicker'));
        fireEvent.keyDown(screen.getByRole('dialog', { name: 'Share clicker' }), {
          key: 'Escape',
        });
        await drain();
      },
    },
  ];
  it.each(closings)('moves slides on Space and the arrows at once after $what', async ({ run }) => {
    await openDeck();
    await run();
    expect(screen.queryByRole('menu')).toBeNull();
    expect(screen.queryByRole('dialog')).toBeNull();
    const keys: [string, number][] = [
      [' ', 1],
      ['ArrowRight', 2],
      ['ArrowLeft', 1],
      [' ', 2],
    ];
    for (const [key, slide] of keys) {
      const focused = document.activeElement ?? document.body;
      fireEvent.keyDown(focused, { key });
      // A focused button takes no click from the key either.
      fireEvent.keyUp(focused, { key });
      await drain();
      expect(screen.queryByRole('menu'), key).toBeNull();
      expect(text('live-footer'), key).toBe(`Grace · slide ${slide + 1} of 3`);
    }
  });
});

describe('run deck view, slide strip preferences', () => {
  it('gives 144 px thumbnails on a 600 px high window and remembers hiding', async () => {
    await openDeck();
    const thumb = document.querySelector<HTMLElement>('[data-slot="strip-thumb"] > span');
    expect(thumb?.style.height).toBe('144px');
    await click(button('Hide slides'));
    expect(document.querySelector('[data-slot="strip-thumb"]')).toBeNull();
    expect(JSON.parse(window.localStorage.getItem(STRIP_PREFS_KEY) ?? '{}')).toMatchObject({
      visible: false,
    });
    cleanup();
    await openDeck();
    expect(button('Show slides')).toBeTruthy();
  });

  it('reads a stored scale of 3 as the largest the body allows, and steps by keys', async () => {
    window.localStorage.setItem(STRIP_PREFS_KEY, JSON.stringify({ scale: 3, visible: true }));
    const height = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'clientHeight');
    // A 300 px body holds a strip of 18 + 40 + 144 + 20 px at most 0.81 times.
    Object.defineProperty(HTMLElement.prototype, 'clientHeight', {
      configurable: true,
      get: () => 300,
    });
    try {
      await openDeck();
      const handle = screen.getByRole('slider', { name: 'Slide thumbnail size' });
      expect(handle.getAttribute('aria-valuenow')).toBe('81');
      expect(handle.getAttribute('aria-valuemax')).toBe('81');
      fireEvent.keyDown(handle, { key: 'ArrowDown' });
      expect(handle.getAttribute('aria-valuenow')).toBe('76');
      fireEvent.keyDown(handle, { key: 'Home' });
      expect(handle.getAttribute('aria-valuenow')).toBe('50');
      fireEvent.doubleClick(handle);
      expect(handle.getAttribute('aria-valuenow')).toBe('81');
    } finally {
      if (height) Object.defineProperty(HTMLElement.prototype, 'clientHeight', height);
    }
  });
});

describe('run deck view, compact layout and empty program', () => {
  it.each([
    ['wide', 1400],
    ['compact', 800],
  ])('a program without entries shows the empty state in the %s layout', async (_, width) => {
    Object.assign(window, { innerWidth: width, innerHeight: 900 });
    const empty = (await t.repos.programs.create({ title: 'Empty', scheduledOn: null })).id;
    await openDeck(empty);
    expect(screen.getByText('Nothing to run yet')).toBeTruthy();
    expect(screen.getByText('This setlist has no songs or media.')).toBeTruthy();
    expect(document.querySelector('[data-slot="slide-strip"]')).toBeNull();
  });

  it('switches layouts when the window crosses 1024 px', async () => {
    await openDeck();
    setWindow(1000, 600);
    expect(document.querySelector('[data-layout="compact"]')).not.toBeNull();
    setWindow(1024, 600);
    expect(document.querySelector('[data-layout="wide"]')).not.toBeNull();
  });

  it('has no size handle in portrait, and asks before leaving only while on air', async () => {
    Object.assign(window, { innerWidth: 600, innerHeight: 900 });
    await openDeck();
    expect(screen.queryByRole('slider')).toBeNull();
    await click(button('Hide slides'));
    expect(document.querySelector('[data-slot="strip-thumb"]')).toBeNull();

    await click(screen.getByRole('link', { name: 'Exit run deck' }));
    expect(exits).toBe(1);

    await click(button('Next slide'));
    expect(text('deck-position')).toBe('Song 1/2 · Slide 2/3');
    await click(screen.getByRole('link', { name: 'Exit run deck' }));
    expect(exits).toBe(1);
    const ask = screen.getByRole('dialog', { name: 'Leave the deck?' });
    await click(within(ask).getByRole('button', { name: 'Stay' }));
    expect(exits).toBe(1);
    await click(screen.getByRole('link', { name: 'Exit run deck' }));
    await click(button('Leave'));
    expect(exits).toBe(2);
  });

  it('opens the setlist sheet from the footer and closes it after a jump', async () => {
    Object.assign(window, { innerWidth: 600, innerHeight: 900 });
    await openDeck();
    await click(button('Setlist'));
    const sheet = screen.getByRole('dialog', { name: 'Setlist' });
    await click(within(sheet).getByRole('button', { name: /^\d+\s*Doxology/ }));
    await waitFor(() => expect(liveRow()).toMatchObject({ song_index: 1, slide_index: 0 }));
    expect(screen.queryByRole('dialog', { name: 'Setlist' })).toBeNull();
  });
});

describe('run deck view, a video before the show', () => {
  it('stands at its start until the first move, then plays from there', async () => {
    const uninstall = installFakeMedia();
    try {
      t.files.add('m/countdown.mp4');
      t.db.sqlite
        .prepare(
          `INSERT INTO media_items (id, title, kind, relative_path, mime_type, created_at, updated_at)
           VALUES ('22222222-2222-4222-8222-222222222222', 'Countdown', 'video', 'm/countdown.mp4', 'video/mp4', 'x', 'x')`,
        )
        .run();
      const show = (await t.repos.programs.create({ title: 'Early', scheduledOn: null })).id;
      await t.repos.programs.addMedia({
        programId: show,
        mediaId: '22222222-2222-4222-8222-222222222222',
      });
      const song = await t.repos.songs.create({ title: 'After', lyrics: lyricsOf(1, 'After') });
      await t.repos.programs.addSong({ programId: show, songId: song.id });
      await openDeck(show);
      const video = () => screen.getByLabelText<HTMLVideoElement>('Countdown');
      expect(video().paused).toBe(true);

      await click(button('Next slide'));
      await click(button('Previous'));
      await waitFor(() => expect(video().paused).toBe(false));
      expect(video().currentTime).toBe(0);
    } finally {
      uninstall();
    }
  });
});

describe('run deck view, Bible mode', () => {
  it('shows the refusal of "+ Add to setlist" in Bible mode itself', async () => {
    serveShippedBible();
    await openDeck();
    await click(document.querySelector<HTMLElement>('[data-slot="bible-toggle"]')!);
    fireEvent.change(screen.getByRole('combobox', { name: 'Bible reference' }), {
      target: { value: 'Ps 23:1' },
    });
    const add = screen.getByRole('button', { name: '+ Add to setlist' });
    await waitFor(() => expect(add.hasAttribute('disabled')).toBe(false));
    await click(add);
    const settings = document.querySelector<HTMLElement>('[data-slot="settings"]')!;
    await waitFor(() =>
      expect(within(settings).getByRole('alert').textContent).toBe(
        'Scripture entries are not available offline yet.',
      ),
    );
  });
});

describe('run deck view, compact Setup sheet', () => {
  it('offers Share clicker, which opens its dialog', async () => {
    Object.assign(window, { innerWidth: 600, innerHeight: 900 });
    await openDeck();
    await click(button('Setup'));
    const sheet = screen.getByRole('dialog', { name: 'Setup' });
    await click(within(sheet).getByRole('button', { name: 'Share clicker' }));
    expect(screen.queryByRole('dialog', { name: 'Setup' })).toBeNull();
    expect(screen.getByRole('dialog', { name: 'Share clicker' })).toBeTruthy();
  });
});

describe('run deck view, look dialog', () => {
  async function openLook() {
    const trigger = button('Setup');
    fireEvent.keyDown(trigger, { key: 'Enter' });
    await drain();
    fireEvent.click(screen.getByRole('menuitem', { name: /Look & theme/ }));
    await drain();
    return screen.getByRole('dialog', { name: 'Look & theme' });
  }

  function programOverride() {
    return t.db.sqlite
      .prepare('SELECT theme_override_id, override_enabled FROM programs WHERE id = ?')
      .get(programId) as { theme_override_id: string | null; override_enabled: number };
  }

  it('applies a theme to this run now and stores it as the program look', async () => {
    const warm = await t.repos.themes.create({ title: 'Warm', background: 'mist' });
    await openDeck();
    const dialog = await openLook();
    // A new program's look is on, so the dialog starts on this run.
    expect(within(dialog).getByRole('radio', { name: 'This run' }).ariaChecked).toBe('true');
    await click(within(dialog).getByRole('radio', { name: "Each song's own" }));
    // Choosing a theme while on each song's own look moves to this run.
    await click(within(dialog).getByRole('button', { name: 'Use the Warm look' }));
    expect(within(dialog).getByRole('radio', { name: 'This run' }).ariaChecked).toBe('true');
    expect(within(dialog).getByText('Previewing')).toBeTruthy();
    await click(within(dialog).getByRole('radio', { name: 'Now' }));
    await click(within(dialog).getByRole('button', { name: 'Apply to this run' }));
    expect(programOverride()).toEqual({ theme_override_id: warm.id, override_enabled: 1 });
    expect(screen.queryByRole('dialog', { name: 'Look & theme' })).toBeNull();
  });

  it('holds a look for the next slide behind the pending notice', async () => {
    const warm = await t.repos.themes.create({ title: 'Warm', background: 'mist' });
    await openDeck();
    const dialog = await openLook();
    await click(within(dialog).getByRole('button', { name: 'Use the Warm look' }));
    await click(within(dialog).getByRole('button', { name: 'Apply to this run' }));
    expect(screen.getByRole('note', { name: 'Look changes on next slide' })).toBeTruthy();
    expect(programOverride().theme_override_id).toBeNull();

    await click(button('Next slide'));
    expect(programOverride()).toEqual({ theme_override_id: warm.id, override_enabled: 1 });
    await waitFor(() => expect(liveRow()).toMatchObject({ song_index: 0, slide_index: 1 }));
    expect(screen.queryByRole('note', { name: 'Look changes on next slide' })).toBeNull();
  });
});

describe('run deck view, adding during the run', () => {
  it('adds a library song from the "Add to program" sheet without moving the show', async () => {
    const late = await t.repos.songs.create({ title: 'Late Song', lyrics: lyricsOf(2, 'Late') });
    await openDeck();
    await click(button('Next slide'));
    await waitFor(() => expect(liveRow()).toMatchObject({ song_index: 0, slide_index: 1 }));

    await click(button('Add a song or media'));
    const sheet = await screen.findByRole('dialog', { name: 'Add to program' });
    // Songs already in the program are not offered again.
    await waitFor(() => expect(within(sheet).getByText('Late Song')).toBeTruthy());
    expect(within(sheet).queryByText('Doxology')).toBeNull();
    await click(within(sheet).getByRole('button', { name: 'Add Late Song' }));

    await waitFor(() => expect(text('setlist-count')).toBe('3 items · 1 of 3 playing'));
    expect(screen.getByRole('dialog', { name: 'Add to program' })).toBeTruthy();
    const stored = await t.repos.programs.getOwned(programId);
    expect(stored?.items.map((item) => item.cue.id).at(-1)).toBe(late.id);
    expect(liveRow()).toMatchObject({ song_index: 0, slide_index: 1 });
    expect(text('live-footer')).toBe('Grace · slide 2 of 3');
  });

  it("finds a library song by a line of its lyrics in the sheet's search", async () => {
    resetQueryCacheForTests();
    await t.repos.songs.create({ title: 'Late Song', lyrics: 'A lantern in the night\n\nShine' });
    await t.repos.songs.create({ title: 'Other Song', lyrics: 'Nothing to see\n\nHere' });
    await openDeck();
    await click(button('Add a song or media'));
    const sheet = await screen.findByRole('dialog', { name: 'Add to program' });
    await waitFor(() => expect(within(sheet).getByText('Other Song')).toBeTruthy());

    fireEvent.change(within(sheet).getByLabelText('Search'), { target: { value: 'LANTERN in' } });
    await waitFor(() => expect(within(sheet).getByText('Late Song')).toBeTruthy());
    expect(within(sheet).queryByText('Other Song')).toBeNull();
  });

  // A long library of each kind the sheet lists; `title(0)` is its oldest, last in the list.
  const LONG_LIBRARIES = [
    {
      list: 'Songs',
      title: (n: number) => `Long Song ${n}`,
      sql: `INSERT INTO songs (id, title, lyrics, lyric_slides, created_at, updated_at)
            VALUES (?, ?, 'Line\n\nLine', 2, ?, ?)`,
    },
    {
      list: 'Media',
      title: (n: number) => `Long Picture ${n}`,
      sql: `INSERT INTO media_items (id, title, kind, relative_path, mime_type, created_at, updated_at)
            VALUES (?, ?, 'image', 'm/' || hex(randomblob(8)) || '.png', 'image/png', ?, ?)`,
    },
  ];

  it.each(LONG_LIBRARIES)(
    'draws only the $list rows near the screen of a long library, and finds one further down',
    async ({ list, title, sql }) => {
      resetQueryCacheForTests();
      const insert = t.db.sqlite.prepare(sql);
      for (let n = 0; n < 400; n += 1) {
        const at = `2026-01-01T00:${String(Math.floor(n / 60)).padStart(2, '0')}:${String(n % 60).padStart(2, '0')}.000Z`;
        insert.run(crypto.randomUUID(), title(n), at, at);
      }
      await openDeck();
      await click(button('Add a song or media'));
      const sheet = await screen.findByRole('dialog', { name: 'Add to program' });
      const rows = await within(sheet).findByRole('list', { name: list });
      const drawn = within(rows).getAllByRole('listitem');
      expect(drawn.length).toBeGreaterThan(5);
      expect(drawn.length).toBeLessThan(100);
      expect(Number(drawn[0]?.getAttribute('aria-setsize'))).toBeGreaterThanOrEqual(400);
      expect(within(sheet).queryByText(title(0))).toBeNull();

      fireEvent.change(within(sheet).getByLabelText('Search'), { target: { value: title(0) } });
      await waitFor(() => expect(within(sheet).getByText(title(0))).toBeTruthy());
    },
  );

  it('offers "Try again" when the library cannot be read', async () => {
    // The library an earlier test read would still be served from the cache.
    resetQueryCacheForTests();
    await openDeck();
    t.db.sqlite.exec('ALTER TABLE media_items RENAME TO media_items_away');
    await click(button('Add a song or media'));
    const sheet = await screen.findByRole('dialog', { name: 'Add to program' });
    const retry = await within(sheet).findByRole('button', { name: 'Try again' });
    t.db.sqlite.exec('ALTER TABLE media_items_away RENAME TO media_items');
    await click(retry);
    await waitFor(() =>
      expect(
        within(sheet).getByText('Every library song is already in this program.'),
      ).toBeTruthy(),
    );
  });

  it('says why no song is offered, and shows no tab or menu it cannot serve', async () => {
    await openDeck();
    await click(button('Add a song or media'));
    const sheet = await screen.findByRole('dialog', { name: 'Add to program' });
    await waitFor(() =>
      expect(
        within(sheet).getByText('Every library song is already in this program.'),
      ).toBeTruthy(),
    );
    expect(within(sheet).queryByRole('tab')).toBeNull();
    expect(within(sheet).queryByRole('button', { name: 'New' })).toBeNull();
    expect(within(sheet).getAllByRole('button', { name: 'New song' })).toHaveLength(1);

    fireEvent.change(within(sheet).getByLabelText('Search'), {
      target: { value: 'nothing like it' },
    });
    expect(within(sheet).getByText('No songs match that search.')).toBeTruthy();
  });
});
