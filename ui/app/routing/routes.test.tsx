// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createDesktopRepositories } from '../repositories';
import { standInWindowLayout, openRoute } from '../testing/page-fixture';

let wide = true;

beforeEach(() => {
  wide = true;
  window.localStorage.clear();
  standInWindowLayout(() => wide);
});
afterEach(cleanup);

async function open(path: string) {
  const { router } = await openRoute(path, createDesktopRepositories());
  return router;
}

function shownScreen(): string | null {
  return document.querySelector('[data-screen]')?.getAttribute('data-screen') ?? null;
}

const inShell = () => screen.queryByRole('navigation', { name: 'Library' }) !== null;

describe('route table', () => {
  it.each<[string, string, boolean]>([
    ['/app', 'ProgramsPage', true],
    ['/app/songs', 'SongsPage', true],
    ['/app/slides', 'SlidesPage', true],
    ['/app/media', 'MediaPage', true],
    ['/app/themes', 'ThemesPage', true],
    ['/app/themes/new', 'ThemeEditorPage', true],
    ['/app/themes/theme-void', 'ThemeEditorPage', true],
    ['/app/settings', 'DesktopSettingsPage', true],
    ['/app/programs/p-1', 'ProgramBuilderPage', true],
    ['/app/slides/d-1', 'SlideDeckEditorPage', false],
    ['/app/programs/p-1/run', 'RunDeckPage', false],
  ])('%s shows %s (inside the shell: %s)', async (path, name, shell) => {
    await open(path);
    expect(shownScreen()).toBe(name);
    expect(inShell()).toBe(shell);
  });

  it('tells a new theme from an existing one', async () => {
    await open('/app/themes/new');
    expect(screen.getByRole('heading', { name: 'New theme' })).toBeTruthy();
  });

  it('sends the start URL to the programs list', async () => {
    const router = await open('/');
    expect(router.state.location.pathname).toBe('/app');
    expect(shownScreen()).toBe('ProgramsPage');
  });
});

describe('app shell', () => {
  it('navigates by the sidebar and marks only the current link active', async () => {
    const router = await open('/app');
    const programs = screen.getByRole('link', { name: 'Programs' });
    expect(programs.getAttribute('aria-current')).toBe('page');
    fireEvent.click(screen.getByRole('link', { name: 'Songs' }));
    await act(() => router.load());
    expect(shownScreen()).toBe('SongsPage');
    expect(screen.getByRole('link', { name: 'Songs' }).getAttribute('aria-current')).toBe('page');
    expect(programs.getAttribute('aria-current')).toBeNull();
    expect(screen.getByRole('link', { name: 'Quarn programs' })).toBeTruthy();
  });

  it('hides the sidebar behind "Show sidebar" and remembers it', async () => {
    await open('/app');
    fireEvent.click(screen.getByRole('button', { name: 'Hide sidebar' }));
    expect(inShell()).toBe(false);
    expect(window.localStorage.getItem('quarn-sidebar')).toBe('collapsed');
    fireEvent.click(screen.getByRole('button', { name: 'Show sidebar' }));
    expect(inShell()).toBe(true);
    expect(window.localStorage.getItem('quarn-sidebar')).toBe('open');
  });

  it('on a narrow window opens the drawer, and a followed link closes it', async () => {
    wide = false;
    const router = await open('/app');
    expect(inShell()).toBe(false);
    expect(screen.queryByRole('button', { name: 'Show sidebar' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Open navigation' }));
    expect(screen.getByRole('button', { name: 'Close navigation' })).toBeTruthy();
    fireEvent.click(screen.getByRole('link', { name: 'Media' }));
    await act(() => router.load());
    expect(shownScreen()).toBe('MediaPage');
    expect(screen.queryByRole('button', { name: 'Close navigation' })).toBeNull();
  });
});
