// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type Handler = (event: { event: string; payload: unknown; source: string }) => void;
interface ShellStub {
  label: string | null;
  invoke: ReturnType<
    typeof vi.fn<(cmd: string, args?: Record<string, unknown>) => Promise<unknown>>
  >;
  listeners: Map<string, Handler>;
}
const shell = vi.hoisted((): ShellStub => ({
  label: 'main',
  invoke: vi.fn<(cmd: string, args?: Record<string, unknown>) => Promise<unknown>>(),
  listeners: new Map<string, Handler>(),
}));
vi.mock('../../core/shell', () => ({
  isDesktopShell: () => true,
  currentWindowLabel: () => shell.label,
  getAppVersion: () => Promise.resolve(' 1.0.5 '),
  invoke: (cmd: string, args?: Record<string, unknown>) => shell.invoke(cmd, args),
  listen: (event: string, handler: Handler) => {
    shell.listeners.set(event, handler);
    return Promise.resolve(() => {
      shell.listeners.delete(event);
      return Promise.resolve();
    });
  },
}));

import { compareVersions, forgetAppVersionForTests, getAppVersion } from './versions';
import { fetchUpdateManifest, readUpdateManifest } from './update-manifest';
import { DISMISSED_UPDATE_KEY } from './use-update-manifest';
import { NO_SIGNED_UPDATE } from './install-app-update';
import { UpdateBanner, progressText } from './update-banner';

const FULL = {
  version: '1.0.10',
  filename: 'Quarn_1.0.10_x64-setup.exe',
  size: 123,
  sha256: 'a'.repeat(64),
  published_at: '2025-02-01T10:00:00+01:00',
};

function serveManifest(body: unknown, status = 200) {
  const fetchMock = vi.fn(() => Promise.resolve(new Response(JSON.stringify(body), { status })));
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

function progressListener(): [string, Handler] {
  const entry = [...shell.listeners.entries()][0];
  if (!entry) throw new Error('no progress listener');
  return entry;
}

beforeEach(() => {
  shell.label = 'main';
  shell.invoke.mockReset();
  shell.listeners.clear();
  localStorage.clear();
  forgetAppVersionForTests();
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('compareVersions', () => {
  it.each<[string, string, 'newer' | 'same' | 'older']>([
    ['1.0.10', '1.0.5', 'newer'],
    ['1.0.5', '1.0.5', 'same'],
    ['1.0.4', '1.0.5', 'older'],
    ['1.0', '1.0.0', 'same'],
    ['2', '1.9.9.9', 'newer'],
    [' 1.0.6 ', '1.0.5', 'newer'],
    ['1.0.6rc1', '1.0.5', 'newer'],
    ['1.0.0.0.1', '0.0.1', 'same'],
    ['1.-1.0', '0.0.1', 'same'],
    ['abc', '1.0.0', 'same'],
  ])('%s against %s is %s', (a, b, expected) => {
    const result = Math.sign(compareVersions(a, b));
    expect(result).toBe({ newer: 1, same: 0, older: -1 }[expected]);
  });
});

describe('getAppVersion', () => {
  it('trims the shell answer and remembers it', async () => {
    expect(await getAppVersion()).toBe('1.0.5');
    expect(await getAppVersion()).toBe('1.0.5');
  });
});

describe('readUpdateManifest', () => {
  it.each<[string, unknown, unknown]>([
    ['full form', FULL, { version: '1.0.10', downloadUrl: 'https://quarn.app/download/linux' }],
    [
      'another installer falls back to the short form',
      { ...FULL, filename: 'Quarn_1.0.10_arm64-setup.exe' },
      { version: '1.0.10' },
    ],
    [
      'short form with its own page',
      { version: '1.1.0', downloadUrl: 'https://example.org/get' },
      { version: '1.1.0', downloadUrl: 'https://example.org/get' },
    ],
    ['short form with a bad URL', { version: '1.1.0', downloadUrl: 'not a url' }, null],
    ['version too long', { version: '1'.repeat(33) }, null],
    ['no version', { downloadUrl: 'https://example.org' }, null],
    ['not an object', ['1.0.6'], null],
  ])('%s', (_name, body, expected) => {
    expect(readUpdateManifest(body)).toEqual(expected);
  });
});

describe('fetchUpdateManifest', () => {
  it('asks for JSON without caching and answers null for any failure', async () => {
    const fetchMock = serveManifest(FULL);
    expect(await fetchUpdateManifest()).toEqual({
      version: '1.0.10',
      downloadUrl: 'https://quarn.app/download/linux',
    });
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe('https://quarn.app/desktop/linux/latest.json');
    expect(init.headers).toEqual({ Accept: 'application/json' });
    expect(init.cache).toBe('no-store');

    serveManifest(FULL, 500);
    expect(await fetchUpdateManifest()).toBeNull();
    vi.stubGlobal('fetch', () => Promise.resolve(new Response('<html>')));
    expect(await fetchUpdateManifest()).toBeNull();
    vi.stubGlobal('fetch', () => Promise.reject(new TypeError('network')));
    expect(await fetchUpdateManifest()).toBeNull();
  });

  it('gives up after 8 seconds', async () => {
    vi.useFakeTimers();
    vi.stubGlobal(
      'fetch',
      (_url: string, init: RequestInit) =>
        new Promise((_resolve, reject) => {
          init.signal?.addEventListener('abort', () => reject(new DOMException('aborted')));
        }),
    );
    const pending = fetchUpdateManifest();
    await vi.advanceTimersByTimeAsync(7999);
    let settled = false;
    void pending.then(() => (settled = true));
    await Promise.resolve();
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await pending).toBeNull();
  });

  it('makes no request while offline', async () => {
    const fetchMock = serveManifest(FULL);
    vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    expect(await fetchUpdateManifest()).toBeNull();
    expect(fetchMock).not.toHaveBeenCalled();
    vi.restoreAllMocks();
  });
});

describe('progressText', () => {
  it.each<[boolean, { downloaded: number; total: number | null } | null, string | null]>([
    [true, { downloaded: 50, total: 200 }, 'Downloading 25%'],
    [true, { downloaded: 300, total: 200 }, 'Downloading 100%'],
    [true, { downloaded: 50, total: null }, 'Downloading update…'],
    [true, { downloaded: 0, total: 0 }, 'Downloading update…'],
    [true, null, 'Downloading update…'],
    [false, { downloaded: 50, total: 200 }, null],
  ])('busy %s with %j', (busy, progress, expected) => {
    expect(progressText(busy, progress)).toBe(expected);
  });
});

describe('UpdateBanner', () => {
  it('offers a newer version in main only, and not an equal one', async () => {
    serveManifest({ version: '1.0.5' });
    const { unmount } = render(<UpdateBanner />);
    await act(async () => {});
    expect(screen.queryByText('New version available')).toBeNull();
    unmount();

    serveManifest(FULL);
    shell.label = 'output';
    const output = render(<UpdateBanner />);
    await act(async () => {});
    expect(screen.queryByText('New version available')).toBeNull();
    output.unmount();

    shell.label = 'main';
    render(<UpdateBanner />);
    expect(await screen.findByText('New version available')).toBeTruthy();
  });

  it('dismissing hides the notice until a newer version is published', async () => {
    serveManifest(FULL);
    const first = render(<UpdateBanner variant="settings" />);
    fireEvent.click(await screen.findByRole('button', { name: 'Not now' }));
    expect(localStorage.getItem(DISMISSED_UPDATE_KEY)).toBe('1.0.10');
    expect(screen.queryByText('New version available')).toBeNull();
    first.unmount();

    const again = render(<UpdateBanner variant="settings" />);
    await act(async () => {});
    expect(screen.queryByText('New version available')).toBeNull();
    again.unmount();

    serveManifest({ ...FULL, version: '1.0.11', filename: 'Quarn_1.0.11_x64-setup.exe' });
    render(<UpdateBanner variant="settings" />);
    expect(await screen.findByText('New version available')).toBeTruthy();
  });

  it('shows the host refusal when no signed update is on offer', async () => {
    serveManifest(FULL);
    shell.invoke.mockResolvedValue(null);
    render(<UpdateBanner variant="settings" />);
    fireEvent.click(await screen.findByRole('button', { name: 'Update now' }));
    expect((await screen.findByRole('alert')).textContent).toBe(NO_SIGNED_UPDATE);
    expect(shell.invoke.mock.calls.map(([cmd]) => cmd)).toEqual(['plugin:updater|check']);
  });

  it('reports download progress, then restarts', async () => {
    serveManifest(FULL);
    let finish!: () => void;
    shell.invoke.mockImplementation((cmd) => {
      if (cmd === 'plugin:updater|check') return Promise.resolve({ rid: 7, version: '1.0.10' });
      if (cmd === 'plugin:updater|download_and_install')
        return new Promise<null>((resolve) => (finish = () => resolve(null)));
      return Promise.resolve(null);
    });
    render(<UpdateBanner />);
    fireEvent.click(await screen.findByRole('button', { name: 'Update now' }));
    await act(async () => {});
    const [channel, handler] = progressListener();
    expect(shell.invoke).toHaveBeenCalledWith('plugin:updater|download_and_install', {
      rid: 7,
      progressEvent: channel,
    });
    const send = (payload: unknown) =>
      act(() => handler({ event: channel, payload, source: 'main' }));
    send({ event: 'Started', data: { contentLength: 400 } });
    send({ event: 'Progress', data: { chunkLength: 100 } });
    expect(screen.getByText('Downloading 25%')).toBeTruthy();
    send({ event: 'Progress', data: { chunkLength: 100 } });
    expect(screen.getByText('Downloading 50%')).toBeTruthy();
    await act(() => {
      finish();
      return Promise.resolve();
    });
    expect(shell.invoke).toHaveBeenLastCalledWith('plugin:process|restart', undefined);
  });

  it('without an announced length says only that it is downloading', async () => {
    serveManifest(FULL);
    shell.invoke.mockImplementation((cmd) =>
      cmd === 'plugin:updater|check'
        ? Promise.resolve({ rid: 1, version: '1.0.10' })
        : new Promise(() => {}),
    );
    render(<UpdateBanner />);
    fireEvent.click(await screen.findByRole('button', { name: 'Update now' }));
    await act(async () => {});
    const [channel, handler] = progressListener();
    act(() => handler({ event: channel, payload: { event: 'Started', data: {} }, source: '' }));
    act(() =>
      handler({
        event: channel,
        payload: { event: 'Progress', data: { chunkLength: 9 } },
        source: '',
      }),
    );
    expect(screen.getByText('Downloading update…')).toBeTruthy();
  });

  it('the download button opens the manifest page, else the default one', async () => {
    serveManifest({ ...FULL, filename: 'other.exe' });
    shell.invoke.mockResolvedValue(null);
    render(<UpdateBanner />);
    fireEvent.click(await screen.findByRole('button', { name: 'Download' }));
    expect(shell.invoke).toHaveBeenCalledWith('plugin:opener|open_url', {
      url: 'https://quarn.app/download',
    });
  });
});
