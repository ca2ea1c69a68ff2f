// @vitest-environment jsdom
// The run deck's phone road over a real migrated SQLite database: the LAN
// share follows the server's status, phone events step and black out the
// stored show (or are dropped under the clicker pause), and the Share clicker
// dialog shows the pairing panel; the page's loading and load failure. The host is
// a recording fake shell.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RepositoriesProvider } from '../../../core/db/repositories-context';
import { TooltipProvider } from '../../../core/kit';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import { lyricsOf } from '../../operations/testing/cues';
import { LAN_STATUS_POLL_MS } from '../clicker';
import { RunDeckScreen, type RunDeckPageDeps } from './run-deck-page';

const RUNNING = {
  running: true,
  port: 17890,
  pairing_code: '12345678',
  lan_url: 'http://192.168.1.20:17890/c/abcdef',
  lan_base_url: 'http://192.168.1.20:17890/',
  present_token: 'tok123',
};
const STOPPED = {
  ...RUNNING,
  running: false,
  pairing_code: null,
  lan_url: null,
  present_token: null,
};

let t: TestRepositories;
let programId: string;
let calls: { cmd: string; args: unknown }[];
let serverStatus: typeof RUNNING | typeof STOPPED;
let startFailure: unknown;
let handlers: Map<string, (event: { payload: unknown; source: string }) => void>;
let clipboard: string[];

beforeEach(async () => {
  window.HTMLMediaElement.prototype.pause = () => {};
  window.matchMedia = ((query: string) => ({
    matches: false,
    media: query,
    addEventListener: () => {},
    removeEventListener: () => {},
  })) as unknown as typeof window.matchMedia;
  window.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
  Object.assign(window, { innerWidth: 1400, innerHeight: 800 });
  calls = [];
  serverStatus = STOPPED;
  startFailure = null;
  handlers = new Map();
  clipboard = [];
  t = openTestRepositories();
  programId = (await t.repos.programs.create({ title: 'Sunday', scheduledOn: null })).id;
  const song = await t.repos.songs.create({ title: 'Grace', lyrics: lyricsOf(3, 'Grace') });
  await t.repos.programs.addSong({ programId, songId: song.id });
});
afterEach(() => {
  cleanup();
  t.close();
});

function deps(): RunDeckPageDeps {
  return {
    database: () => Promise.resolve(t.db.database),
    invoke: <T,>(cmd: string, args?: Record<string, unknown>) => {
      calls.push({ cmd, args });
      if (cmd === 'start_clicker_server') {
        if (startFailure !== null) return Promise.reject(startFailure as Error);
        serverStatus = RUNNING;
      }
      if (cmd === 'stop_clicker_server') serverStatus = STOPPED;
      return Promise.resolve(serverStatus as T);
    },
    audienceOutput: { isOpen: () => Promise.resolve(true), open: () => Promise.resolve() },
    writeClipboard: (text) => {
      clipboard.push(text);
      return Promise.resolve();
    },
    listen: (event, handler) => {
      handlers.set(event, handler as (event: { payload: unknown; source: string }) => void);
      return Promise.resolve(() => {
        handlers.delete(event);
        return Promise.resolve();
      });
    },
    inShell: () => true,
  };
}

async function drain(): Promise<void> {
  for (let round = 0; round < 20; round += 1)
    await act(async () => {
      await new Promise((resolve) => setImmediate(resolve));
    });
}

async function openDeck() {
  const view = render(
    <RepositoriesProvider repos={t.repos}>
      <TooltipProvider>
        <RunDeckScreen programId={programId} exit={{ href: '#', go: () => {} }} deps={deps()} />
      </TooltipProvider>
    </RepositoriesProvider>,
  );
  await drain();
  expect(document.querySelector('[data-slot="run-deck"]')?.getAttribute('data-ready')).toBe('true');
  return view;
}

function liveRow() {
  return t.db.sqlite
    .prepare(
      'SELECT program_id, song_index, slide_index, blackout, clicker_locked FROM present_live WHERE id = 1',
    )
    .get() as {
    program_id: string | null;
    song_index: number;
    slide_index: number;
    blackout: number;
    clicker_locked: number;
  };
}

async function phone(event: 'lan-clicker-step' | 'lan-clicker-blackout', payload: unknown) {
  const handler = handlers.get(event);
  expect(handler).toBeDefined();
  act(() => handler!({ payload, source: '' }));
  await drain();
}

const touches = () => calls.filter((call) => call.cmd === 'touch_clicker_server_activity').length;
const toolbar = () => screen.getByRole('toolbar', { name: 'Share and output' });

describe('the page while it loads and when the load fails', () => {
  const render_ = (id: string) =>
    render(
      <RepositoriesProvider repos={t.repos}>
        <TooltipProvider>
          <RunDeckScreen programId={id} exit={{ href: '#', go: () => {} }} deps={deps()} />
        </TooltipProvider>
      </RepositoriesProvider>,
    );

  it('shows the loading list, then the run deck', async () => {
    render_(programId);
    expect(screen.getByRole('status').textContent).toBe('Loading run deck');
    await drain();
    expect(document.querySelector('[data-slot="run-deck"]')).not.toBeNull();
  });

  it.each([
    ['a program that is gone', () => '0b5e6f7a-8c9d-4e1f-a2b3-c4d5e6f7a8b9', 'Program not found'],
    [
      'a database fault',
      () => {
        t.db.sqlite.exec('ALTER TABLE program_entries RENAME TO program_entries_gone');
        return programId;
      },
      'no such table: program_entries',
    ],
  ])('says it could not load the run deck for %s, with the cause beneath', async (_, id, cause) => {
    render_(id());
    await drain();
    const alert = screen.getByRole('alert');
    expect(alert.querySelector('p')?.textContent).toBe('Could not load run deck.');
    expect(alert.textContent).toContain(cause);
    expect(within(alert).getByRole('button', { name: 'Try again' })).toBeTruthy();
  });
});

describe('phones on the clicker link', () => {
  it('steps the stored show for payloads 1 and -1 only, and blacks out keeping the place', async () => {
    await openDeck();
    const cases: {
      event: 'lan-clicker-step' | 'lan-clicker-blackout';
      payload: unknown;
      slide: number;
      blackout: number;
    }[] = [
      { event: 'lan-clicker-step', payload: 1, slide: 1, blackout: 0 },
      { event: 'lan-clicker-step', payload: 1, slide: 2, blackout: 0 },
      { event: 'lan-clicker-step', payload: 2, slide: 2, blackout: 0 },
      { event: 'lan-clicker-step', payload: '1', slide: 2, blackout: 0 },
      { event: 'lan-clicker-step', payload: -1, slide: 1, blackout: 0 },
      { event: 'lan-clicker-blackout', payload: true, slide: 1, blackout: 1 },
      { event: 'lan-clicker-blackout', payload: 'yes', slide: 1, blackout: 0 },
    ];
    for (const { event, payload, slide, blackout } of cases) {
      await phone(event, payload);
      expect(liveRow(), `${event} ${JSON.stringify(payload)}`).toMatchObject({
        program_id: programId,
        song_index: 0,
        slide_index: slide,
        blackout,
      });
    }
    // The deck takes the phones' place in at its poll.
    await waitFor(
      () =>
        expect(document.querySelector('[data-slot="run-deck"]')?.getAttribute('data-slide')).toBe(
          '1',
        ),
      { timeout: 4000 },
    );
  });

  it("steps through the deck's own live operations, reading no program once the deck published", async () => {
    await openDeck();
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    await waitFor(() => expect(liveRow()).toMatchObject({ program_id: programId, slide_index: 1 }));
    const reads = vi.spyOn(t.repos.programs, 'getOwned');

    await phone('lan-clicker-step', 1);

    expect(liveRow()).toMatchObject({ slide_index: 2 });
    expect(reads).not.toHaveBeenCalled();
  });

  it('drops phone events under the clicker pause but still counts them as activity', async () => {
    await openDeck();
    fireEvent.click(screen.getByRole('button', { name: /Clickers on/ }));
    await waitFor(() => expect(liveRow()).toMatchObject({ clicker_locked: 1 }));
    const before = touches();
    await phone('lan-clicker-step', 1);
    await phone('lan-clicker-blackout', true);
    expect(liveRow()).toMatchObject({ slide_index: 0, blackout: 0 });
    expect(touches()).toBe(before + 2);
  });

  it('ignores the event names when another window emits them', async () => {
    await openDeck();
    act(() => handlers.get('lan-clicker-step')!({ payload: 1, source: 'output' }));
    await drain();
    expect(liveRow()?.program_id ?? null).toBeNull();
  });
});

describe('the LAN share from the deck', () => {
  it('starts nothing on opening, starts deck-owned, and stops deck-only on leaving', async () => {
    const view = await openDeck();
    expect(calls.map((call) => call.cmd)).not.toContain('start_clicker_server');
    fireEvent.click(within(toolbar()).getByRole('button', { name: 'Share network' }));
    await drain();
    expect(calls.find((call) => call.cmd === 'start_clicker_server')?.args).toEqual({
      deckOwned: true,
    });
    expect(within(toolbar()).getByRole('button', { name: 'Sharing on' })).toBeTruthy();

    fireEvent.click(within(toolbar()).getByRole('button', { name: 'Public link' }));
    await drain();
    expect(clipboard).toEqual(['http://192.168.1.20:17890/p/tok123']);

    view.unmount();
    expect(calls.at(-1)).toEqual({ cmd: 'stop_clicker_server', args: { deckOnly: true } });
  });

  it('leaves a server it did not start running, and the toggle stops it for everyone', async () => {
    serverStatus = RUNNING;
    const view = await openDeck();
    expect(within(toolbar()).getByRole('button', { name: 'Sharing on' })).toBeTruthy();
    fireEvent.click(within(toolbar()).getByRole('button', { name: 'Sharing on' }));
    await drain();
    expect(calls.find((call) => call.cmd === 'stop_clicker_server')?.args).toEqual({
      deckOnly: false,
    });
    serverStatus = RUNNING;
    const before = calls.length;
    view.unmount();
    expect(calls.slice(before).map((call) => call.cmd)).not.toContain('stop_clicker_server');
  });

  it('shows the idle stop at the next poll and the host text of a failed start', async () => {
    serverStatus = RUNNING;
    await openDeck();
    expect(within(toolbar()).getByRole('button', { name: 'Sharing on' })).toBeTruthy();
    // The idle watchdog stops the server behind the deck's back.
    serverStatus = STOPPED;
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, LAN_STATUS_POLL_MS + 200));
    });
    await drain();
    const share = within(toolbar()).getByRole('button', { name: 'Share network' });
    expect(
      within(toolbar()).getByRole('button', { name: 'Public link' }).hasAttribute('disabled'),
    ).toBe(true);

    startFailure = 'Could not start clicker server: Address already in use (os error 98)';
    fireEvent.click(share);
    await drain();
    expect(
      screen.getByText('Could not start clicker server: Address already in use (os error 98)'),
    ).toBeTruthy();
  }, 10_000);
});

describe('the Share clicker dialog', () => {
  it('shows the stopped panel, then the running link as a QR code with its code', async () => {
    await openDeck();
    fireEvent.click(within(toolbar()).getByRole('button', { name: 'Clicker' }));
    await drain();
    let dialog = screen.getByRole('dialog', { name: 'Share clicker' });
    await waitFor(() => expect(within(dialog).getByText('--------')).toBeTruthy());
    expect(dialog.querySelector('[data-slot="clicker-qr-empty"]')).not.toBeNull();
    expect(
      within(dialog).getByRole('button', { name: 'Copy link instead' }).hasAttribute('disabled'),
    ).toBe(true);
    fireEvent.keyDown(dialog, { key: 'Escape' });
    await drain();

    serverStatus = RUNNING;
    fireEvent.click(within(toolbar()).getByRole('button', { name: 'Clicker' }));
    await drain();
    dialog = screen.getByRole('dialog', { name: 'Share clicker' });
    await waitFor(() => expect(within(dialog).getByText('12345678')).toBeTruthy());
    expect(within(dialog).getByRole('img', { name: 'QR code for the clicker link' })).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Copy link instead' }));
    await drain();
    expect(clipboard).toEqual(['http://192.168.1.20:17890/c/abcdef']);
    expect(within(dialog).getByRole('button', { name: 'Link copied' })).toBeTruthy();

    fireEvent.click(within(dialog).getByRole('button', { name: 'New code' }));
    await drain();
    expect(calls.map((call) => call.cmd)).toContain('rotate_clicker_code');
  });

  it('keeps a new link when a phone step is being saved at the same moment', async () => {
    serverStatus = RUNNING;
    await openDeck();
    const stored = () =>
      (
        t.db.sqlite.prepare('SELECT clicker_token FROM present_live WHERE id = 1').get() as {
          clicker_token: string;
        }
      ).clicker_token;
    const before = stored();
    fireEvent.click(within(toolbar()).getByRole('button', { name: 'Clicker' }));
    await drain();
    const dialog = screen.getByRole('dialog', { name: 'Share clicker' });
    await waitFor(() => expect(within(dialog).getByText('12345678')).toBeTruthy());

    // A phone's step holds the live row between reading and writing it.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    let read = false;
    const step = t.repos.present.change(async () => {
      read = true;
      await held;
      return { slideIndex: 1 };
    });
    await waitFor(() => expect(read).toBe(true));
    fireEvent.click(within(dialog).getByRole('button', { name: 'New code' }));
    await drain();
    release();
    await step;
    await drain();
    expect(stored()).not.toBe(before);
    expect(stored()).toMatch(/^[0-9a-f]{22}$/);
  });
});
