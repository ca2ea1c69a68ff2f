// @vitest-environment jsdom
// The new-song dialog shared by the songs page, the builder and the run deck:
// closing it with typed lyrics asks before they are thrown away.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TooltipProvider } from '../../../core/kit/tooltip';
import { standInWindowLayout } from '../../../app/testing/page-fixture';
import type { NewSongSeed } from '../editor';
import { NewSongDialog } from './song-dialogs';

let onClose: ReturnType<typeof vi.fn<() => void>>;

beforeEach(() => {
  standInWindowLayout();
  onClose = vi.fn<() => void>();
});
afterEach(cleanup);

function open(seed: NewSongSeed = { step: 1, title: 'Untitled hymn', manual: true }) {
  render(
    <TooltipProvider>
      <NewSongDialog
        seed={seed}
        themes={[]}
        pending={false}
        error={null}
        onClose={onClose}
        onSubmit={() => {}}
      />
    </TooltipProvider>,
  );
}

const lyricsField = () => screen.getByRole<HTMLTextAreaElement>('textbox', { name: 'Lyrics' });
const wizard = () => screen.getByRole('dialog', { name: 'New song' });
const closeBy: Record<string, () => void> = {
  Escape: () => fireEvent.keyDown(wizard(), { key: 'Escape' }),
  'the close button': () => fireEvent.click(screen.getByRole('button', { name: 'Close' })),
};

describe('NewSongDialog closing', () => {
  it.each(Object.keys(closeBy))('asks before %s throws typed lyrics away', (way) => {
    open();
    const typed = 'Verse one line\n'.repeat(340);
    fireEvent.change(lyricsField(), { target: { value: typed } });

    closeBy[way]!();
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog', { name: 'Discard the typed lyrics?' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Keep editing' }));
    expect(screen.queryByRole('dialog', { name: 'Discard the typed lyrics?' })).toBeNull();
    expect(lyricsField().value).toBe(typed);

    closeBy[way]!();
    fireEvent.click(screen.getByRole('button', { name: 'Discard' }));
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('closes at once when nothing was typed, or the lyrics are what it opened with', () => {
    open();
    closeBy.Escape!();
    expect(onClose).toHaveBeenCalledOnce();
    cleanup();

    open({ step: 1, title: 'Amazing Grace', lyrics: 'Amazing grace how sweet the sound' });
    closeBy.Escape!();
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(screen.queryByRole('dialog', { name: 'Discard the typed lyrics?' })).toBeNull();
  });
});
