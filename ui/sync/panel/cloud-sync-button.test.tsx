// @vitest-environment jsdom
// The sync button over a real migrated database and the loopback backend
// over real HTTP: signing in, choosing and switching a workspace, the
// statuses and the texts the operator reads.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../core/db/testing/sqlite-database';
import { clearSyncSession, loadSyncSession, saveSyncSession } from '../desktop-sync-session';
import { resetSyncClient, setSyncWorkspace } from '../desktop-sync-supabase-client';
import { BackendStub, STUB_ANON_KEY } from '../testing/backend-stub';
import { MEMBER, WORKSPACE } from '../testing/signed-in-engine';
import { CloudSyncButton } from './cloud-sync-button';
import type { SyncPanelEnvironment } from './panel-environment';

let stub: BackendStub;
let db: SqliteTestDatabase;

beforeEach(async () => {
  stub = await BackendStub.start();
  stub.addAccount(MEMBER.email, MEMBER.password, MEMBER.userId);
  stub.data.addWorkspace(WORKSPACE, 'Grace Church', [[MEMBER.userId, 'owner']]);
  db = openMigratedDatabase();
  db.sqlite.prepare("UPDATE meta SET value = 'device-panel' WHERE key = 'device_id'").run();
  db.sqlite
    .prepare(
      `INSERT INTO songs (id, title, lyrics, created_at, updated_at)
       VALUES ('song-1', 'Amazing Grace', 'Verse', '2024-06-01T00:00:00.000Z', '2024-06-01T00:00:00.000Z')`,
    )
    .run();
});

afterEach(async () => {
  cleanup();
  await clearSyncSession();
  resetSyncClient();
  await stub.stop();
  db.close();
});

const environment = (built = true): SyncPanelEnvironment => ({
  built: built ? { supabaseUrl: stub.url, supabaseAnonKey: STUB_ANON_KEY } : {},
  database: db.database,
  requestTimeoutMs: 5000,
  publicSiteUrl: 'https://quarn.app',
});

const meta = (key: string) =>
  (db.sqlite.prepare('SELECT value FROM meta WHERE key = ?').get(key) as { value: string }).value;

async function mount(built = true) {
  render(<CloudSyncButton placement="sidebar" environment={environment(built)} />);
  // The start restore decides between a plain button and a menu trigger.
  await waitFor(() => expect(syncButton()).toHaveProperty('disabled', false));
  return syncButton();
}

const syncButton = () => screen.getByRole<HTMLButtonElement>('button', { name: /^Sync/ });
const statusOf = () => syncButton().textContent;

function openMenu() {
  fireEvent.keyDown(syncButton(), { key: 'Enter' });
  return screen.findByRole('menu');
}

async function signIn(password = MEMBER.password, formEmpty = true) {
  const dialog = await screen.findByRole('dialog', { name: 'Sign in to Quarn' });
  const continueButton = within(dialog).getByRole('button', { name: 'Continue' });
  if (formEmpty) expect(continueButton as HTMLButtonElement).toHaveProperty('disabled', true);
  fireEvent.change(within(dialog).getByLabelText('Email'), {
    target: { value: `  ${MEMBER.email} ` },
  });
  if (formEmpty) expect(continueButton as HTMLButtonElement).toHaveProperty('disabled', true);
  fireEvent.change(within(dialog).getByLabelText('Password'), { target: { value: password } });
  fireEvent.click(continueButton);
}

describe('CloudSyncButton', () => {
  it('in a build without backend says so when clicked', async () => {
    await mount(false);
    expect(statusOf()).toBe('Sync· Not synced yet');
    fireEvent.click(syncButton());
    const dialog = await screen.findByRole('dialog', { name: 'Sign in to Quarn' });
    expect(within(dialog).getByRole('alert').textContent).toContain(
      'Cloud sync is not available in this build. Install the latest Quarn for Linux from quarn.app/download.',
    );
    expect(stub.requests).toHaveLength(0);
  });

  it('signs in, lists the workspaces, and the first choice syncs at once', async () => {
    stub.data.addWorkspace('ws-closed', 'Old Chapel', [[MEMBER.userId, 'member']], {
      suspended_at: '2024-01-01',
    });
    await mount();
    fireEvent.click(syncButton());
    const dialog = await screen.findByRole('dialog', { name: 'Sign in to Quarn' });
    expect(dialog.textContent).toContain(
      'Use the same email and password as quarn.app. Your library on this PC stays local until you sync.',
    );
    await signIn('wrong');
    expect((await within(dialog).findByRole('alert')).textContent).toContain(
      'Invalid login credentials',
    );
    await signIn(MEMBER.password, false);

    const chooser = await screen.findByRole('dialog', { name: 'Choose a workspace' });
    const grace = await within(chooser).findByRole('button', { name: /Grace Church/ });
    expect(grace.textContent).toContain('Owner');
    const closed = within(chooser).getByRole('button', { name: /Old Chapel/ });
    expect(closed.textContent).toContain('Member · suspended');
    expect(closed as HTMLButtonElement).toHaveProperty('disabled', true);

    fireEvent.click(grace);
    await waitFor(() => expect(statusOf()).toBe('Sync· Synced'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(meta('sync_workspace_id')).toBe(WORKSPACE);
    expect(meta('sync_workspace_name')).toBe('Grace Church');
    expect(meta('sync_last_synced_at')).not.toBe('');
    expect(stub.data.entities.map((e) => e.entity_id)).toContain('song-1');

    const menu = await openMenu();
    expect(menu.textContent).toContain('Grace Church');
    expect(menu.textContent).toContain(MEMBER.email);
    expect(menu.textContent).toContain(
      'Synced 1 local backup item(s). Applied 0 backup update(s).',
    );
  });

  it('says when the user belongs to no workspace', async () => {
    stub.data.members.length = 0;
    fireEvent.click(await mount());
    await signIn();
    const chooser = await screen.findByRole('dialog', { name: 'Choose a workspace' });
    expect((await within(chooser).findByRole('alert')).textContent).toContain(
      'You are not a member of any workspace yet. Create one at quarn.app.',
    );
  });

  describe('with a saved sign-in', () => {
    beforeEach(async () => {
      await setSyncWorkspace(WORKSPACE, 'Grace Church', db.database);
      await saveSyncSession({
        accessToken: '',
        refreshToken: stub.issueRefreshToken(MEMBER.email),
        expiresAt: null,
        userId: MEMBER.userId,
        email: null,
      });
    });

    it('restores it at start and syncs from the menu, "Not synced yet" until then', async () => {
      await mount();
      expect(statusOf()).toBe('Sync· Not synced yet');
      const menu = await openMenu();
      expect(menu.textContent).toContain(MEMBER.email);
      fireEvent.click(within(menu).getByRole('menuitem', { name: 'Sync now' }));
      await waitFor(() => expect(statusOf()).toBe('Sync· Synced'));
      expect(syncButton().className).toContain('text-[#1ed760]');
    });

    it('two buttons placed together restore the one sign-in once and both show it', async () => {
      render(
        <>
          <CloudSyncButton placement="toolbar" environment={environment()} />
          <CloudSyncButton placement="sidebar" environment={environment()} />
        </>,
      );
      await waitFor(() =>
        expect(
          screen
            .getAllByRole('button', { name: /^Sync/ })
            .map((button) => button.getAttribute('aria-haspopup')),
        ).toEqual(['menu', 'menu']),
      );
      const refreshes = stub.paths().filter((path) => path.includes('grant_type=refresh_token'));
      expect(refreshes).toHaveLength(1);
      expect((await loadSyncSession())?.email).toBe(MEMBER.email);
    });

    it('a revoked sign-in shows "Sync error" with the restore text and is forgotten', async () => {
      stub.revokeRefreshTokens();
      await mount();
      expect(statusOf()).toBe('Sync· Sync error');
      expect(await loadSyncSession()).toBeNull();
      // Without a sign-in the click asks for one.
      fireEvent.click(syncButton());
      await screen.findByRole('dialog', { name: 'Sign in to Quarn' });
    });

    it('switching to another workspace asks first, then uploads a fresh copy', async () => {
      stub.data.addWorkspace('ws-2', 'Hope Hall', [[MEMBER.userId, 'admin']]);
      await mount();
      fireEvent.click(within(await openMenu()).getByRole('menuitem', { name: 'Sync now' }));
      await waitFor(() => expect(statusOf()).toBe('Sync· Synced'));

      fireEvent.click(within(await openMenu()).getByRole('menuitem', { name: 'Switch workspace' }));
      const chooser = await screen.findByRole('dialog', { name: 'Choose a workspace' });
      fireEvent.click(await within(chooser).findByRole('button', { name: /Hope Hall/ }));
      const confirm = await screen.findByRole('dialog', { name: 'Switch workspace?' });
      expect(confirm.textContent).toContain(
        'Your library on this computer will upload to Hope Hall as a fresh copy. Items already in that workspace will not be removed. Local files stay on this PC.',
      );
      fireEvent.click(within(confirm).getByRole('button', { name: 'Switch workspace' }));

      await waitFor(() => expect(meta('sync_workspace_id')).toBe('ws-2'));
      await waitFor(() => expect(statusOf()).toBe('Sync· Synced'));
      const inNew = stub.data.entities.filter((e) => e.workspace_id === 'ws-2');
      // The whole library went up again, built-in themes excepted.
      expect(inNew.map((e) => e.entity_id)).toEqual(['song-1']);
      expect(inNew[0]).toMatchObject({ sync_version: 1 });
    });

    it('choosing the workspace already selected syncs without asking or reset', async () => {
      db.sqlite.prepare('UPDATE songs SET sync_dirty = 0, sync_version = 7').run();
      await mount();
      fireEvent.click(within(await openMenu()).getByRole('menuitem', { name: 'Switch workspace' }));
      const chooser = await screen.findByRole('dialog', { name: 'Choose a workspace' });
      fireEvent.click(await within(chooser).findByRole('button', { name: /Grace Church/ }));
      await waitFor(() => expect(statusOf()).toBe('Sync· Synced'));
      expect(screen.queryByRole('dialog', { name: 'Switch workspace?' })).toBeNull();
      expect(db.sqlite.prepare('SELECT sync_version, sync_dirty FROM songs').get()).toEqual({
        sync_version: 7,
        sync_dirty: 0,
      });
    });

    it('offline: the label says so and a sync asks for the internet', async () => {
      await mount();
      act(() => {
        window.dispatchEvent(new Event('offline'));
      });
      expect(statusOf()).toBe('Sync· Offline');
      const menu = await openMenu();
      expect(
        within(menu).getByRole('menuitem', { name: 'Sync now' }).hasAttribute('data-disabled'),
      ).toBe(true);
      fireEvent.click(within(menu).getByRole('menuitem', { name: 'Switch workspace' }));
      const chooser = await screen.findByRole('dialog', { name: 'Choose a workspace' });
      fireEvent.click(await within(chooser).findByRole('button', { name: /Grace Church/ }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      expect((await openMenu()).textContent).toContain('Connect to the internet to sync.');
      expect(stub.dataCalls('rpc/desktop_sync_push_entities')).toHaveLength(0);
      act(() => {
        window.dispatchEvent(new Event('online'));
      });
    });

    it('signing out with an expired sign-in still forgets it and the workspace', async () => {
      await mount();
      stub.revokeRefreshTokens();
      fireEvent.click(within(await openMenu()).getByRole('menuitem', { name: 'Sign out' }));
      await waitFor(() => expect(meta('sync_workspace_id')).toBe(''));
      expect(meta('sync_workspace_name')).toBe('');
      expect(await loadSyncSession()).toBeNull();
      await waitFor(() => expect(statusOf()).toBe('Sync· Not synced yet'));
      fireEvent.click(syncButton());
      await screen.findByRole('dialog', { name: 'Sign in to Quarn' });
    });
  });
});
