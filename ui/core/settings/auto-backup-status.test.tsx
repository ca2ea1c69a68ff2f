// @vitest-environment jsdom
// The last automatic backup's outcome in the backup section and in the app
// shell's notice, read from the stand-in host over the real shell client.
import {
  createMemoryHistory,
  createRootRoute,
  createRouter,
  RouterProvider,
} from '@tanstack/react-router';
import { act, cleanup, configure, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { BridgeServer, type Answer } from '../shell/testing/bridge-server';
import { OTHER_FAILURE_ADVICE, TOO_LARGE_ADVICE } from './auto-backup-outcome';

let server: BridgeServer;
configure({ asyncUtilTimeout: 5000 });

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

describe('app shell notice', () => {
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
