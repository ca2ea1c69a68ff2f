// @vitest-environment jsdom
// The song dialogs shared by the songs page, the builder and the run deck:
// closing the new-song one with typed lyrics asks before they are thrown away,
// and both fade out showing what they showed.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TooltipProvider } from '../../../core/kit/tooltip';
import { standInWindowLayout } from '../../../app/testing/page-fixture';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import type { NewSongSeed } from '../editor';
import type { Song } from '../song-repository';
import { EditSongDialog, NewSongDialog } from './song-dialogs';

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

describe('a closing song dialog', () => {
  let t: TestRepositories;
  let motion: HTMLStyleElement;
  beforeEach(() => {
    t = openTestRepositories();
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    // An exit animation that never ends here, so the dialog stays in its closing state
    // as a browser shows it while it fades out. The dialog tells an exit from the
    // style it read when it opened, which a browser keeps up to date and jsdom does not.
    const computed = window.getComputedStyle.bind(window);
    vi.spyOn(window, 'getComputedStyle').mockImplementation(
      (element) =>
        new Proxy({} as CSSStyleDeclaration, {
          get: (_, name) => {
            const style = computed(element);
            const value: unknown = Reflect.get(style, name);
            return typeof value === 'function' ? (value as () => unknown).bind(style) : value;
          },
        }),
    );
    motion = document.createElement('style');
    motion.textContent = `[data-slot='dialog-content'][data-state='open'] { animation-name: in; }
      [data-slot='dialog-content'][data-state='closed'] { animation-name: out; }`;
    document.head.append(motion);
  });
  afterEach(() => {
    cleanup();
    motion.remove();
    t.close();
    vi.restoreAllMocks();
  });

  const closing = () => document.querySelector('[data-slot="dialog-content"][data-state="closed"]');
  const shown = (dialog: ReactNode) => <TooltipProvider>{dialog}</TooltipProvider>;

  it('keeps the song editor drawn while it fades out, and opens the next song fresh', async () => {
    const grace = await t.repos.songs.create({ title: 'Grace', lyrics: 'Amazing grace' });
    const edit = (song: Song | null) =>
      shown(
        <EditSongDialog
          song={song}
          themes={[]}
          pending={false}
          error={null}
          keepDrafts={false}
          onClose={() => {}}
          onSubmit={() => {}}
        />,
      );
    const { rerender } = render(edit(grace));
    fireEvent.change(lyricsField(), { target: { value: 'Typed over' } });

    rerender(edit(null));
    expect(closing()).not.toBeNull();
    expect(lyricsField().value).toBe('Typed over');

    const other = await t.repos.songs.create({ title: 'Other', lyrics: 'Be thou my vision' });
    rerender(edit(other));
    expect(closing()).toBeNull();
    expect(lyricsField().value).toBe('Be thou my vision');
  });

  it('keeps the new-song wizard at its step while it fades out', () => {
    const create = (seed: NewSongSeed | null) =>
      shown(
        <NewSongDialog
          seed={seed}
          themes={[]}
          pending={false}
          error={null}
          onClose={() => {}}
          onSubmit={() => {}}
        />,
      );
    const { rerender } = render(create({ step: 1, title: 'Grace', lyrics: 'Amazing grace' }));
    const wideClass = wizard().className;

    rerender(create(null));
    expect(closing()).not.toBeNull();
    expect(lyricsField().value).toBe('Amazing grace');
    expect(closing()!.className).toBe(wideClass);
  });
});
