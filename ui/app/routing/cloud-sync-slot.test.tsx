// @vitest-environment jsdom
// The shell's sync button: drawn at once as the working button first draws itself,
// and working only once the programs list has drawn, so its script and its reads
// keep out of the start's way.
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { renderToStaticMarkup } from 'react-dom/server';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PROGRAMS_DRAWN_MARK } from '../../programs/list/drawn-mark';
import { CloudSyncButton } from '../../sync/panel/cloud-sync-button';
import { CloudSyncSlot } from './cloud-sync-slot';

beforeEach(() => performance.clearMarks(PROGRAMS_DRAWN_MARK));
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the shell sync button', () => {
  it.each([
    ['sidebar', true],
    ['toolbar', true],
    ['sidebar', false],
    ['toolbar', false],
  ] as const)(
    'in the %s (online: %s) first draws as the working button does',
    (placement, online) => {
      vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(online);
      const face = renderToStaticMarkup(<CloudSyncSlot placement={placement} />);
      expect(face).toContain(online ? 'Not synced yet' : 'Offline');
      expect(face).toBe(renderToStaticMarkup(<CloudSyncButton placement={placement} />));
    },
  );

  it('starts working once the programs list has drawn', async () => {
    render(<CloudSyncSlot placement="sidebar" />);
    const button = screen.getByRole('button', { name: /Sync/ });
    expect(button).toHaveProperty('disabled', true);
    // The working button, in a build without a backend, is ready at once.
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(screen.getByRole('button', { name: /Sync/ })).toHaveProperty('disabled', true);
    performance.mark(PROGRAMS_DRAWN_MARK);
    await waitFor(() =>
      expect(screen.getByRole('button', { name: /Sync/ })).toHaveProperty('disabled', false),
    );
  });
});
