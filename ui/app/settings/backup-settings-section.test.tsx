// @vitest-environment jsdom
// The backup section and the app shell's automatic-backup notice against the real
// shell client; the stand-in answers the host's backup commands as scripted.
import {
  act,
  cleanup,
  configure,
  fireEvent,
  render,
  screen,
  waitFor,
} from '@testing-library/react';
import {
  createMemoryHistory,
  createRootRoute,
  createRouter,
  RouterProvider,
} from '@tanstack/react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer, type Answer } from '../../core/shell/testing/bridge-server';
import { OTHER_FAILURE_ADVICE, TOO_LARGE_ADVICE } from './auto-backup-outcome';

let server: BridgeServer;

// Every answer makes a real round trip over a socket; a loaded machine needs
// more than the default second.
configure({ asyncUtilTimeout: 5000 });

const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });
const statusText = () => screen.queryByRole('status')?.textContent ?? null;
const fileInput = () => screen.getByTestId<HTMLInputElement>('backup-file-input');

function choose(file: File | null): void {
  const input = fileInput();
  // jsdom lets a test set what the chooser picked, as a browser would.
  Object.defineProperty(input, 'files', { configurable: true, value: file ? [file] : [] });
  fireEvent.change(input);
}

async function renderSection(): Promise<void> {
  const { BackupSettingsSection } = await import('.');
  render(<BackupSettingsSection />);
  // In the shell the section first asks for the last automatic backup.
  if (window.__QUARN_SHELL__) {
    await waitFor(() => expect(server.calls('auto_backup_status')).toHaveLength(1));
  }
}

beforeEach(async () => {
  vi.stubGlobal('WebSocket', NodeWebSocket);
  server = await BridgeServer.start();
  window.__QUARN_DESKTOP__ = true;
  window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  vi.resetModules();
});

afterEach(async () => {
  cleanup();
  delete window.__QUARN_DESKTOP__;
  delete window.__QUARN_SHELL__;
  await server.stop();
  vi.unstubAllGlobals();
});

describe('backup section', () => {
  it('shows the heading, the description and no status before any action', async () => {
    await renderSection();
    screen.getByRole('heading', { name: 'Backup' });
    screen.getByText(
      'Export or import a .quarn.zip archive with your library and media on this PC. Quarn also keeps the last seven daily backups in your data folder automatically.',
    );
    expect(statusText()).toBeNull();
    expect(fileInput().accept).toBe('.zip,.quarn.zip,application/zip');
  });

  it.each<[string, Answer, string]>([
    [
      'a size in whole kilobytes',
      { ok: true, value: { path: '/b.zip', bytes: 1048576 } },
      'Backup saved (1024 KB).',
    ],
    [
      'a half kilobyte rounded up',
      { ok: true, value: { path: '/b.zip', bytes: 1536 } },
      'Backup saved (2 KB).',
    ],
    [
      'less than half a kilobyte',
      { ok: true, value: { path: '/b.zip', bytes: 511 } },
      'Backup saved (0 KB).',
    ],
    ['a cancelled dialog', { ok: false, error: 'Export cancelled.' }, 'Export cancelled.'],
    ['a host failure', { ok: false, error: 'Backup is too large.' }, 'Backup is too large.'],
    ['a failure without text', { ok: false, error: '' }, 'Export failed.'],
    ['an answer without a size', { ok: true, value: { path: '/b.zip' } }, 'Export failed.'],
  ])('reports an export with %s', async (_case, answer, shown) => {
    server.answer('export_quarn_backup', () => answer);
    await renderSection();
    act(() => button('Export backup').click());
    await waitFor(() => expect(statusText()).toBe(shown));
    expect(server.calls('export_quarn_backup')[0]!.args).toEqual({});
    expect(button('Export backup').disabled).toBe(false);
  });

  it('keeps both buttons closed while an export runs and clears the old status', async () => {
    server.answer('export_quarn_backup', () => ({ ok: false, error: 'Export cancelled.' }));
    await renderSection();
    act(() => button('Export backup').click());
    await waitFor(() => expect(statusText()).toBe('Export cancelled.'));

    server.answer('export_quarn_backup', () => null);
    act(() => button('Export backup').click());
    expect(statusText()).toBeNull();
    const exporting = button('Export backup');
    expect(exporting.disabled).toBe(true);
    expect(exporting.getAttribute('aria-busy')).toBe('true');
    expect(exporting.querySelector('[data-pending-spinner]')).not.toBeNull();
    expect(button('Import backup').disabled).toBe(true);

    await waitFor(() => expect(server.calls('export_quarn_backup')).toHaveLength(2));
    act(() =>
      server.reply(server.calls('export_quarn_backup')[1]!.id, {
        ok: true,
        value: { path: '/b.zip', bytes: 2048 },
      }),
    );
    await waitFor(() => expect(statusText()).toBe('Backup saved (2 KB).'));
    expect(button('Import backup').disabled).toBe(false);
  });

  it('sends the chosen file as bytes and says the restore waits for a restart', async () => {
    server.answer('import_quarn_backup_bytes', () => ({ ok: true, value: null }));
    await renderSection();
    const content = new Uint8Array([0x50, 0x4b, 0x05, 0x06, 0, 255]);
    choose(new File([content], 'library.quarn.zip', { type: 'application/zip' }));

    await waitFor(() =>
      expect(statusText()).toBe(
        'Backup staged. Quit Quarn completely and open it again to finish importing. Auto-backups in your data folder are kept.',
      ),
    );
    const [call] = server.calls('import_quarn_backup_bytes');
    expect(call!.binaryKey).toBe('data');
    expect([...call!.bytes!]).toEqual([...content]);
  });

  it('shows the host refusal, and the same file chosen again imports again', async () => {
    const answers: Answer[] = [
      { ok: false, error: 'invalid zip archive: missing end record' },
      { ok: false, error: '' },
    ];
    server.answer('import_quarn_backup_bytes', () => answers.shift() ?? null);
    await renderSection();
    const notZip = new File(['just some text'], 'notes.zip');

    const written: string[] = [];
    Object.defineProperty(fileInput(), 'value', {
      configurable: true,
      get: () => '',
      set: (text: string) => written.push(text),
    });
    choose(notZip);
    await waitFor(() => expect(statusText()).toBe('invalid zip archive: missing end record'));
    // Cleared, so the chooser reports the same file as a change again.
    expect(written).toEqual(['']);

    choose(notZip);
    await waitFor(() => expect(statusText()).toBe('Import failed.'));
    expect(server.calls('import_quarn_backup_bytes')).toHaveLength(2);
  });

  it('does nothing when the chooser picks nothing', async () => {
    await renderSection();
    choose(null);
    expect(statusText()).toBeNull();
    expect(button('Export backup').disabled).toBe(false);
    expect(server.invokes.map((call) => call.cmd)).toEqual(['auto_backup_status']);
  });

  it('says outside the desktop app that both need it', async () => {
    delete window.__QUARN_DESKTOP__;
    delete window.__QUARN_SHELL__;
    await renderSection();
    act(() => button('Export backup').click());
    await waitFor(() =>
      expect(statusText()).toBe('Backup export requires the installed desktop app.'),
    );
    choose(new File(['x'], 'b.zip'));
    await waitFor(() =>
      expect(statusText()).toBe('Backup import requires the installed desktop app.'),
    );
  });
});

const FAILED_TOO_LARGE: Answer = {
  ok: true,
  value: {
    finishedAt: '2026-12-16T17:00:00Z',
    ok: false,
    error: 'Backup is too large.',
    archive: null,
  },
};
const SUCCEEDED: Answer = {
  ok: true,
  value: {
    finishedAt: '2026-12-16T17:00:00Z',
    ok: true,
    error: null,
    archive: 'auto-1.quarn.zip',
  },
};

describe('last automatic backup in the backup section', () => {
  it.each<[string, Answer, RegExp | null, string | null]>([
    [
      'a failure from the size limit',
      FAILED_TOO_LARGE,
      /failed .*: Backup is too large\.$/,
      TOO_LARGE_ADVICE,
    ],
    [
      'any other failure',
      {
        ok: true,
        value: {
          finishedAt: '2026-12-16T17:00:00Z',
          ok: false,
          error: 'No space left on device (os error 28)',
        },
      },
      /failed .*: No space left on device \(os error 28\)$/,
      OTHER_FAILURE_ADVICE,
    ],
    ['a success', SUCCEEDED, null, null],
    ['no backup yet', { ok: true, value: null }, null, null],
    [
      'a host that cannot answer',
      { ok: false, error: 'command auto_backup_status not found' },
      null,
      null,
    ],
  ])('shows %s', async (_case, answer, failure, advice) => {
    server.answer('auto_backup_status', () => answer);
    const { BackupSettingsSection } = await import('.');
    render(<BackupSettingsSection />);
    await waitFor(() => expect(server.calls('auto_backup_status')).toHaveLength(1));
    if (failure) {
      const alert = await screen.findByRole('alert');
      expect(alert.textContent).toContain('The last automatic backup failed');
      expect(alert.querySelectorAll('p')[0]!.textContent).toMatch(failure);
      expect(alert.querySelectorAll('p')[1]!.textContent).toBe(advice);
    } else {
      // Let the answer land before looking for what it would have drawn.
      await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
      expect(screen.queryByRole('alert')).toBeNull();
    }
    const ok = document.querySelector('[data-auto-backup="ok"]');
    expect(ok?.textContent?.startsWith('Last automatic backup: ') ?? false).toBe(
      answer === SUCCEEDED,
    );
  });
});

describe('last automatic backup in the app shell notice', () => {
  async function renderNotice() {
    const { AutoBackupNotice } = await import('./auto-backup-status');
    const router = createRouter({
      routeTree: createRootRoute({ component: AutoBackupNotice }),
      history: createMemoryHistory({ initialEntries: ['/app'] }),
    });
    render(<RouterProvider router={router} />);
    await act(() => router.load());
  }

  it('stands while the last backup failed, links to the settings and goes once one succeeds', async () => {
    let answer = FAILED_TOO_LARGE;
    server.answer('auto_backup_status', () => answer);
    await renderNotice();
    const notice = await screen.findByRole('alert');
    expect(notice.textContent).toContain('Backup is too large.');
    expect(notice.textContent).toContain(TOO_LARGE_ADVICE);
    expect(screen.getByRole('link', { name: 'Backup settings' }).getAttribute('href')).toBe(
      '/app/settings',
    );

    answer = SUCCEEDED;
    act(() => {
      window.dispatchEvent(new Event('focus'));
    });
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    expect(server.calls('auto_backup_status')).toHaveLength(2);
  });
});
