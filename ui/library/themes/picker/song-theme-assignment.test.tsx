// @vitest-environment jsdom
// Giving a song its theme through the picker, over a real migrated database:
// the menu lists the stored themes, and the choice reaches the song's look.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { TooltipProvider } from '../../../core/kit';
import type { Song } from '../../songs/song-repository';
import {
  openTestRepositories,
  rowOf,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import { SongThemePicker } from '../song-theme-picker';
import type { ThemeRecord } from '../theme-look';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
});
afterEach(() => {
  cleanup();
  t.close();
});

/** The picker as a song row uses it: each choice is saved and the song read back. */
function SongRow({ first, themes }: { first: Song; themes: ThemeRecord[] }) {
  const [song, setSong] = useState(first);
  return (
    <TooltipProvider>
      <SongThemePicker
        songTitle={song.title}
        themeId={song.themeId}
        look={song.theme}
        themes={themes}
        showTitle
        onChange={(themeId) => void t.repos.songs.update(song.id, { themeId }).then(setSong)}
      />
    </TooltipProvider>
  );
}

function openMenu() {
  fireEvent.keyDown(screen.getByRole('button', { name: /^Theme for / }), { key: 'Enter' });
  return screen.getByRole('menu');
}

const trigger = (name: string) => screen.findByRole('button', { name });
const swatchOf = (element: HTMLElement) =>
  element.querySelector('[data-slot="theme-swatch"]')?.getAttribute('data-background');

describe('assigning a theme to a song', () => {
  it('lists the stored themes and stores the chosen one on the song', async () => {
    const harvest = await t.repos.themes.create({
      title: 'Harvest',
      background: 'signal',
      textCase: 'uppercase',
    });
    const song = await t.repos.songs.create({ title: 'Amazing Grace', lyrics: 'Amazing grace' });
    render(<SongRow first={song} themes={await t.repos.themes.list()} />);

    const menu = openMenu();
    expect(
      within(menu)
        .getAllByRole('menuitem')
        .map((item) => item.textContent),
    ).toEqual(['No theme', 'Mist', 'Navy', 'Void', 'Harvest']);
    fireEvent.click(within(menu).getByRole('menuitem', { name: 'Harvest' }));

    const chosen = await trigger('Theme for Amazing Grace: Harvest');
    expect(swatchOf(chosen)).toBe('signal');
    expect(rowOf(t.db, 'songs', song.id).theme_id).toBe(harvest.id);
    const stored = await t.repos.songs.get(song.id);
    expect(stored?.theme).toMatchObject({ background: 'signal', textCase: 'uppercase' });

    fireEvent.click(within(openMenu()).getByRole('menuitem', { name: 'No theme' }));
    await trigger('Theme for Amazing Grace: No theme');
    expect(rowOf(t.db, 'songs', song.id).theme_id).toBeNull();
  });

  it("shows a song whose theme was deleted with the none label and that theme's look", async () => {
    const gone = await t.repos.themes.create({ title: 'Gone', background: 'mist' });
    const song = await t.repos.songs.create({
      title: 'Be Still',
      lyrics: 'Be still',
      themeId: gone.id,
    });
    await t.repos.themes.delete(gone.id);
    const reread = (await t.repos.songs.get(song.id))!;
    render(<SongRow first={reread} themes={await t.repos.themes.list()} />);

    const shown = await trigger('Theme for Be Still: No theme');
    expect(swatchOf(shown)).toBe('mist');
    expect(within(openMenu()).queryByRole('menuitem', { name: 'Gone' })).toBeNull();
  });

  it('says where themes come from when there are none', async () => {
    const song = await t.repos.songs.create({ title: 'Solo', lyrics: 'Solo' });
    render(<SongRow first={song} themes={[]} />);
    expect(within(openMenu()).getByText('No themes yet. Create one in Themes.')).toBeTruthy();
  });
});
