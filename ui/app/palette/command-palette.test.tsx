// @vitest-environment jsdom
// The palette inside a router, opened by its hotkeys, driven by the keyboard
// and the pointer. The window commands reach a stand-in for the host's window
// operations through the real shell client.
import {
  createMemoryHistory,
  createRootRoute,
  createRoute,
  createRouter,
  Outlet,
  RouterProvider,
} from '@tanstack/react-router';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import type { BibleSearchResult } from '../../library/bible/search';
import { WindowHostStandIn } from '../../present/windows/testing/window-host-stand-in';
import { resetWarmLibraryCacheForTests, setCachedSongs } from '../cache/warm-library-cache';
import { dispatchGlobalHotkey } from '../../core/hotkeys';
import type { AppRouter } from '../routing';
import { BridgeServer } from '../../core/shell/testing/bridge-server';
import { CommandPalette } from './command-palette';
import { PALETTE_BIBLE_TRANSLATION } from './palette-items';
import { song } from './testing/song-fixture';
import type { BibleSearch } from './use-bible-hits';
import { useCommandPaletteHotkey } from './use-command-palette-hotkey';

const SCREENS = ['/app', '/app/songs', '/app/media', '/app/themes', '/app/settings'];

let search: BibleSearch;

function Harness() {
  const [open, setOpen] = useState(false);
  useCommandPaletteHotkey(() => setOpen(true));
  return (
    <>
      <input aria-label="Song title" />
      <Outlet />
      <CommandPalette open={open} onClose={() => setOpen(false)} searchBible={search} />
    </>
  );
}

async function mount(path = '/app/media') {
  const root = createRootRoute({ component: Harness });
  const screens = SCREENS.map((screenPath) =>
    createRoute({
      getParentRoute: () => root,
      path: screenPath,
      component: () => <p data-screen={screenPath} />,
    }),
  );
  const router = createRouter({
    routeTree: root.addChildren(screens),
    history: createMemoryHistory({ initialEntries: [path] }),
  }) as unknown as AppRouter;
  render(<RouterProvider router={router} />);
  await act(() => router.load());
  return router;
}

const shownScreen = () => document.querySelector('[data-screen]')?.getAttribute('data-screen');
const palette = () => screen.queryByRole('dialog', { name: 'Command palette' });
const field = () =>
  screen.getByPlaceholderText<HTMLInputElement>('Search songs, lyrics, or type a command');
const rows = () => screen.queryAllByRole('option');
const selectedLabel = () =>
  rows()
    .find((row) => row.getAttribute('aria-selected') === 'true')
    ?.querySelector('span')?.textContent;
const press = (key: string, init: KeyboardEventInit = {}) =>
  fireEvent.keyDown(window, { key, ...init });
const type = (text: string) => fireEvent.change(field(), { target: { value: text } });
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

function openPalette() {
  press('k', { ctrlKey: true });
  expect(palette()).not.toBeNull();
}

const noBible: BibleSearch = () => Promise.resolve({ hits: [] });

beforeEach(() => {
  search = noBible;
  resetWarmLibraryCacheForTests();
});
afterEach(() => {
  cleanup();
  resetWarmLibraryCacheForTests();
  vi.useRealTimers();
});

describe('opening the palette', () => {
  it('opens on Ctrl+K and Cmd+K, focused on an empty field, and shows its texts', async () => {
    await mount();
    expect(palette()).toBeNull();
    const ctrl = fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    // The key's default (the browser's own Ctrl+K) is prevented.
    expect(ctrl).toBe(false);
    expect(palette()!.getAttribute('aria-modal')).toBe('true');
    expect(document.activeElement).toBe(field());
    expect(field().value).toBe('');
    expect(rows()).toHaveLength(7);
    expect(selectedLabel()).toBe('Go to Programs');
    expect(screen.getByRole('listbox')).toBeTruthy();
    expect(screen.getByText('Arrow keys to move · Enter to run · Esc to close')).toBeTruthy();

    press('Escape');
    expect(palette()).toBeNull();
    press('K', { metaKey: true });
    expect(palette()).not.toBeNull();
  });

  it('leaves Ctrl+K typed into a field alone, and a plain K', async () => {
    await mount();
    const title = screen.getByLabelText('Song title');
    expect(fireEvent.keyDown(title, { key: 'k', ctrlKey: true })).toBe(true);
    press('k');
    expect(palette()).toBeNull();
  });

  it('opens on the OS-global shortcut of the palette action only', async () => {
    await mount();
    act(() => dispatchGlobalHotkey('blackout'));
    expect(palette()).toBeNull();
    act(() => dispatchGlobalHotkey('command_palette'));
    expect(palette()).not.toBeNull();
  });
});

describe('keyboard and pointer', () => {
  it('moves the selection within the list and runs the selected row with Enter', async () => {
    const router = await mount('/app');
    openPalette();
    press('ArrowUp');
    expect(selectedLabel()).toBe('Go to Programs');
    press('ArrowDown');
    press('ArrowDown');
    expect(selectedLabel()).toBe('Go to Media');
    for (let n = 0; n < 10; n += 1) press('ArrowDown');
    expect(selectedLabel()).toBe('Open confidence monitor');
    press('ArrowUp');
    press('ArrowUp');
    press('ArrowUp');
    expect(selectedLabel()).toBe('Go to Themes');
    press('Enter');
    await act(() => router.load());
    expect(shownScreen()).toBe('/app/themes');
    expect(palette()).toBeNull();

    // Opening again starts afresh.
    openPalette();
    expect(field().value).toBe('');
    expect(selectedLabel()).toBe('Go to Programs');
  });

  it('selects the first row again on every change of the query', async () => {
    await mount();
    openPalette();
    type('go');
    press('ArrowDown');
    press('ArrowDown');
    expect(selectedLabel()).toBe('Go to Media');
    type('go ');
    expect(selectedLabel()).toBe('Go to Programs');
  });

  it('shows "No matches" for an empty list, where Enter does nothing', async () => {
    await mount('/app/media');
    openPalette();
    type('zzzz');
    expect(rows()).toHaveLength(0);
    expect(screen.getByText('No matches')).toBeTruthy();
    press('ArrowDown');
    press('Enter');
    expect(palette()).not.toBeNull();
    expect(shownScreen()).toBe('/app/media');
  });

  it('selects the row under the pointer and runs a clicked one', async () => {
    const router = await mount('/app');
    openPalette();
    fireEvent.mouseMove(screen.getByRole('option', { name: /Go to Settings/ }));
    expect(selectedLabel()).toBe('Go to Settings');
    fireEvent.click(screen.getByRole('option', { name: /Go to Songs/ }));
    await act(() => router.load());
    expect(shownScreen()).toBe('/app/songs');
    expect(palette()).toBeNull();
  });

  it('closes on a press of the backdrop, not of the panel', async () => {
    await mount();
    openPalette();
    fireEvent.mouseDown(field());
    fireEvent.mouseDown(palette()!);
    expect(palette()).not.toBeNull();
    fireEvent.mouseDown(palette()!.parentElement!);
    expect(palette()).toBeNull();
  });
});

describe('song rows', () => {
  it('lists matching songs after the commands and goes to Songs', async () => {
    setCachedSongs([
      song('s1', 'Before the Throne', { artist: 'Shane' }),
      song('s2', 'Reset', { slideCount: 6 }),
      song('s3', 'Amazing Grace'),
    ]);
    const router = await mount('/app');
    openPalette();
    type('set');
    expect(rows().map((row) => row.textContent)).toEqual(['Go to Settings', 'Reset6 slides']);
    press('ArrowDown');
    press('Enter');
    await act(() => router.load());
    expect(shownScreen()).toBe('/app/songs');
  });
});

describe('Bible rows', () => {
  const verse = (book: string, chapter: number, verseNo: number, text: string) => ({
    translation: 'asnd',
    book,
    chapter,
    verse: verseNo,
    text,
    reference: `${book[0]!.toUpperCase()}${book.slice(1)} ${chapter}:${verseNo}`,
  });

  // Only the palette's pause is faked; the router keeps its own timers.
  const fakeTimers = () => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });

  const elapse = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
  const answer = <T,>(reply: (result: T) => void, result: T) =>
    act(() => {
      reply(result);
      return Promise.resolve();
    });

  // A search whose answers the test gives, one per call, in call order.
  function scriptedSearch() {
    const calls: { query: string; translation: string }[] = [];
    const answers: ((result: BibleSearchResult | Error) => void)[] = [];
    search = (query, translation) => {
      calls.push({ query, translation });
      return new Promise((resolve, reject) => {
        answers.push((result) => (result instanceof Error ? reject(result) : resolve(result)));
      });
    };
    return { calls, answers };
  }

  it('searches 180 ms after the last change, from two characters on', async () => {
    const { calls, answers } = scriptedSearch();
    await mount('/app/media');
    fakeTimers();
    openPalette();
    type('l');
    await elapse(500);
    expect(calls).toEqual([]);

    type('lo');
    await elapse(100);
    type(' lov ');
    await elapse(179);
    expect(calls).toEqual([]);
    await elapse(1);
    expect(calls).toEqual([{ query: 'lov', translation: PALETTE_BIBLE_TRANSLATION }]);

    await answer(answers[0]!, { hits: [verse('john', 3, 16, 'For God so loved')] });
    expect(rows().at(-1)!.textContent).toBe('John 3:16For God so loved');
    expect(rows().at(-1)!.id).toContain('bible-john-3-16');

    // Running a verse goes to the programs list.
    vi.useRealTimers();
    fireEvent.click(rows().at(-1)!);
    await settle();
    expect(shownScreen()).toBe('/app');
  });

  it('clears the rows at once for a short query and drops a late answer', async () => {
    const { calls, answers } = scriptedSearch();
    await mount();
    fakeTimers();
    openPalette();
    type('grace');
    await elapse(180);
    await answer(answers[0]!, { hits: [verse('ephesians', 2, 8, 'By grace')] });
    expect(screen.getByRole('option', { name: /Ephesians 2:8/ })).toBeTruthy();

    type('g');
    expect(screen.queryByRole('option', { name: /Ephesians/ })).toBeNull();

    type('gracefully');
    await elapse(180);
    type('mercy');
    // The search for "gracefully" answers after the query moved on.
    await answer(answers[1]!, { hits: [verse('romans', 5, 2, 'grace')] });
    expect(screen.queryByRole('option', { name: /Romans/ })).toBeNull();
    await elapse(180);
    expect(calls.map((call) => call.query)).toEqual(['grace', 'gracefully', 'mercy']);
  });

  it('keeps the rows it has when a search fails', async () => {
    const { answers } = scriptedSearch();
    await mount();
    fakeTimers();
    openPalette();
    type('peace');
    await elapse(180);
    await answer(answers[0]!, { hits: [verse('john', 14, 27, 'Peace I leave')] });
    type('peace be');
    await elapse(180);
    await answer(answers[1]!, new Error('index missing'));
    expect(screen.getByRole('option', { name: /John 14:27/ })).toBeTruthy();
  });
});

describe('window commands', () => {
  let server: BridgeServer;
  let host: WindowHostStandIn;

  beforeAll(async () => {
    vi.stubGlobal('WebSocket', NodeWebSocket);
    server = await BridgeServer.start();
    host = new WindowHostStandIn(server);
    host.monitors = [{ name: 'HDMI-1', x: 0, y: 0, width: 1920, height: 1080 }];
    window.__QUARN_DESKTOP__ = true;
    window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  });
  afterAll(async () => {
    for (const label of [...host.windows.keys()]) host.closeByHand(label);
    await new Promise((resolve) => setTimeout(resolve, 30));
    delete window.__QUARN_DESKTOP__;
    delete window.__QUARN_SHELL__;
    await server.stop();
    vi.unstubAllGlobals();
  });

  it.each([
    ['output', 'Open audience output'],
    ['confidence', 'Open confidence monitor'],
  ])('opens the %s window', async (label, command) => {
    await mount();
    openPalette();
    type(command.toLowerCase());
    press('Enter');
    expect(palette()).toBeNull();
    await vi.waitFor(() => expect(host.windows.has(label)).toBe(true));
    const created = host
      .calls('plugin:webview|create_webview_window')
      .map((call) => call.args.label);
    expect(created).toContain(label);
  });
});
