// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DesktopDatabase } from '../../core/db';
import { AppRoot } from './app-root';
import { startAppRouter } from '../routing';
import { standInWindowLayout } from '../testing/page-fixture';
import { PROGRAMS_DRAWN_MARK } from '../../programs/list/drawn-mark';

// The database handle and the meta write are the seams here; everything else
// (repositories, router, shell) is the real code.
const db = vi.hoisted(() => ({
  open: null as null | { resolve: (value: unknown) => void; reject: (reason: unknown) => void },
  // Whether the page's first script had opened the database before the root mounted.
  openAtStart: false,
  // Memoised like the real handle; each test is a new page life.
  handle: null as Promise<DesktopDatabase> | null,
  setMeta: vi.fn<(key: string, value: string) => Promise<void>>(() => Promise.resolve()),
}));

vi.mock('../../core/db', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../core/db')>();
  return {
    ...original,
    isDesktopDatabaseOpen: () => db.openAtStart,
    getDesktopDatabase: () =>
      (db.handle ??= new Promise<DesktopDatabase>((resolve, reject) => {
        db.open = { resolve: resolve as (value: unknown) => void, reject };
      })),
    setMeta: db.setMeta,
  };
});

const readyWork = vi.hoisted(() => ({ warm: vi.fn(), shortcuts: vi.fn() }));
vi.mock('./ready-work', () => ({
  startWarmLibraryCache: readyWork.warm,
  startGlobalShortcuts: readyWork.shortcuts,
}));

// Two screens that fail the ways a real one can, behind the real route table: one
// throws while drawing, one's chunk never loads.
vi.mock('../routing/screens', async (importOriginal) => {
  const original = await importOriginal<typeof import('../routing/screens')>();
  const { lazyRouteComponent } = await import('@tanstack/react-router');
  return {
    ...original,
    SongsPage: function SongsPage(): never {
      throw new Error('Songs page fell over');
    },
    MediaPage: lazyRouteComponent(
      () => Promise.reject(new Error('Media chunk could not be read')),
      'MediaPage',
    ),
  };
});

beforeEach(() => {
  performance.clearMarks(PROGRAMS_DRAWN_MARK);
  db.handle = null;
  db.openAtStart = false;
  db.setMeta.mockClear();
  readyWork.warm.mockClear();
  readyWork.shortcuts.mockClear();
  vi.useFakeTimers();
  window.location.hash = '';
  standInWindowLayout();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const TIMEOUT_TEXT =
  'Local database timed out after 10 seconds. Check that the desktop app has permission to use the local database.';

describe('AppRoot', () => {
  it('marks the page dark, shows the library when the database opens in 9.9 s, and records a clean exit', async () => {
    const { unmount } = render(<AppRoot />);
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    expect(document.documentElement.classList.contains('app-green')).toBe(true);
    expect(document.documentElement.getAttribute('data-quarn-appearance')).toBe('dark');
    expect(screen.getByText('Loading Quarn…')).toBeTruthy();

    await act(() => vi.advanceTimersByTimeAsync(9_900));
    await act(async () => {
      db.open?.resolve({});
      await vi.advanceTimersByTimeAsync(200);
    });
    vi.useRealTimers();
    expect(await screen.findByRole('heading', { name: 'Programs' })).toBeTruthy();
    expect(window.location.hash).toBe('#/app');
    // The cache fill and the shortcuts wait for the list's first drawn frame.
    expect(readyWork.warm).not.toHaveBeenCalled();
    performance.mark(PROGRAMS_DRAWN_MARK);
    await waitFor(() => expect(readyWork.warm).toHaveBeenCalledOnce());
    expect(readyWork.shortcuts).toHaveBeenCalledOnce();

    window.dispatchEvent(new Event('beforeunload'));
    expect(db.setMeta).toHaveBeenCalledWith('desktop_clean_exit', '1');

    unmount();
    expect(document.documentElement.classList.contains('dark')).toBe(false);
    db.setMeta.mockClear();
    window.dispatchEvent(new Event('beforeunload'));
    expect(db.setMeta).not.toHaveBeenCalled();
  });

  // A start mounts the root once the router has matched the address: the shell and the
  // list then come in one render, laid out once, not an empty router first.
  it('draws the programs screen in its first render with a router that has matched', async () => {
    db.openAtStart = true;
    db.handle = Promise.resolve({} as DesktopDatabase);
    vi.useRealTimers();
    const { router, matched } = startAppRouter();
    await matched;
    render(<AppRoot router={router} />);
    expect(screen.getByRole('heading', { name: 'Programs' })).toBeTruthy();
    expect(window.location.hash).toBe('#/app');
  });

  it('shows the time-out after 10 s and keeps it when the open completes later', async () => {
    render(<AppRoot />);
    await act(() => vi.advanceTimersByTimeAsync(10_100));
    expect(screen.getByText(TIMEOUT_TEXT)).toBeTruthy();
    await act(async () => {
      db.open?.resolve({});
      await vi.advanceTimersByTimeAsync(1_000);
    });
    expect(screen.getByText(TIMEOUT_TEXT)).toBeTruthy();
    expect(screen.queryByRole('heading', { name: 'Programs' })).toBeNull();

    // Never ready, so closing the page writes nothing.
    window.dispatchEvent(new Event('beforeunload'));
    expect(db.setMeta).not.toHaveBeenCalled();
  });

  it("shows the host's refusal text when the open fails", async () => {
    render(<AppRoot />);
    await act(async () => {
      db.open?.reject('Not a directory (os error 20)');
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByRole('heading', { name: "Quarn couldn't start" })).toBeTruthy();
    expect(screen.getByText('Not a directory (os error 20)')).toBeTruthy();
    expect(screen.queryByText('Technical details')).toBeNull();
  });

  it('during boot, swallows rejections from closed output windows and fails on any other', () => {
    render(<AppRoot />);
    const reject = (reason: unknown) => {
      const event = new Event('unhandledrejection', { cancelable: true });
      Object.assign(event, { reason, promise: Promise.resolve() });
      act(() => {
        window.dispatchEvent(event);
      });
    };
    reject(new Error('Unknown window label: output'));
    expect(screen.getByText('Loading Quarn…')).toBeTruthy();
    reject(new Error('Bridge went away'));
    expect(screen.getByText('Bridge went away')).toBeTruthy();
    expect(screen.getByText('Technical details')).toBeTruthy();
  });

  it.each([
    ['a screen that throws while drawing', '#/app/songs', 'Songs page fell over'],
    ['a screen whose chunk fails to load', '#/app/media', 'Media chunk could not be read'],
  ])('sends %s to the failure screen', async (_case, hash, message) => {
    window.location.hash = hash;
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<AppRoot />);
    await act(async () => {
      db.open?.resolve({});
      await vi.advanceTimersByTimeAsync(200);
    });
    vi.useRealTimers();
    expect(await screen.findByRole('heading', { name: "Quarn couldn't start" })).toBeTruthy();
    expect(screen.getByText(message)).toBeTruthy();
    expect(screen.getByText('Technical details')).toBeTruthy();
    expect(screen.queryByText('Something went wrong!')).toBeNull();
    quiet.mockRestore();
  });
});
