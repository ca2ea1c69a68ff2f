// @vitest-environment jsdom
// Where the app shell puts "Donate", and that any of them opens the one dialog.
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createDesktopRepositories } from '../repositories';
import { standInWindowLayout, openRoute } from '../testing/page-fixture';

let wide = true;

beforeEach(() => {
  window.localStorage.clear();
  standInWindowLayout(() => wide);
});
afterEach(cleanup);

async function openShell() {
  await openRoute('/app/songs', createDesktopRepositories());
}

// Each "Donate" by the part of the shell that holds it.
function donatePlaces(): string[] {
  return screen.getAllByRole('button', { name: 'Donate' }).map((button) => {
    const part = button.closest('[data-shell-part]')?.getAttribute('data-shell-part');
    return part ?? (button.closest('aside') ? 'sidebar' : 'elsewhere');
  });
}

describe('Donate in the app shell', () => {
  it('sits in the top bar and at the foot of the sidebar on a wide window', async () => {
    wide = true;
    await openShell();
    expect(donatePlaces().sort()).toEqual(['sidebar', 'top-bar']);
    const sidebarButton = screen
      .getAllByRole('button', { name: 'Donate' })
      .find((button) => button.getAttribute('data-donate-variant') === 'sidebar')!;
    fireEvent.click(sidebarButton);
    expect(screen.getByRole('dialog', { name: 'Support Quarn' })).toBeTruthy();
  });

  it('sits in the top bar, the compact header and the drawer on a narrow window', async () => {
    wide = false;
    await openShell();
    expect(donatePlaces().sort()).toEqual(['compact-header', 'top-bar']);
    fireEvent.click(screen.getByRole('button', { name: 'Open navigation' }));
    expect(donatePlaces()).toContain('navigation-drawer');
  });
});
