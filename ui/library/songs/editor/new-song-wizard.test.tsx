// @vitest-environment jsdom
// The new-song wizard as the songs page holds it: a lookup answered by a
// stand-in search, the song created through the song server function into a
// real migrated database.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RepositoriesProvider } from '../../../core/db/repositories-context';
import { TooltipProvider } from '../../../core/kit/tooltip';
import {
  openTestRepositories,
  rowOf,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import type { ThemeRecord } from '../../themes/theme-look';
import type { LyricsSearch } from '../lookup/lyrics-search';
import { NewSongWizard, type NewSongWizardProps } from './new-song-wizard';
import { createSongFunctions, type SongFunctions } from './song-functions';
import type { SongFormValues } from './song-fields';
import { standInWindowLayout } from '../../../app/testing/page-fixture';

const GRACE = {
  id: 41,
  title: 'Amazing Grace',
  artist: 'John Newton',
  album: null,
  lyrics: 'Amazing grace how sweet the sound\n\nThat saved a wretch like me',
};

let t: TestRepositories;
let fns: SongFunctions;
let themes: ThemeRecord[];

beforeEach(async () => {
  t = openTestRepositories();
  fns = createSongFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
  });
  themes = await t.repos.listThemeRecords();
  standInWindowLayout(() => false);
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});
afterEach(() => {
  cleanup();
  t.close();
  vi.restoreAllMocks();
});

/** The songs page's new-song wiring: the typed values go through createSongFn. */
function NewSong(props: Partial<NewSongWizardProps> & { search?: LyricsSearch }) {
  const [error, setError] = useState<string | null>(null);
  const [created, setCreated] = useState('');
  const submit = async (values: SongFormValues) => {
    try {
      setCreated((await fns.createSongFn({ data: values })).id);
    } catch (thrown) {
      setError((thrown as Error).message);
    }
  };
  return (
    <div data-created={created}>
      <NewSongWizard
        themes={themes}
        error={error}
        lyricsSearch={props.search ?? (() => Promise.resolve([GRACE]))}
        onSubmit={(values) => void submit(values)}
        {...props}
      />
    </div>
  );
}

function show(node: React.ReactNode) {
  return render(
    <RepositoriesProvider repos={t.repos}>
      <TooltipProvider>{node}</TooltipProvider>
    </RepositoriesProvider>,
  );
}

const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });
const type = (element: HTMLElement, value: string) =>
  fireEvent.change(element, { target: { value } });
const field = (name: string) => screen.getByLabelText<HTMLInputElement>(name, { exact: false });
const created = () => document.querySelector<HTMLElement>('[data-created]')?.dataset.created ?? '';

async function search(query: string) {
  type(screen.getByRole('combobox', { name: 'Search songs' }), query);
  await act(async () => {
    fireEvent.click(button('Search'));
    await Promise.resolve();
  });
}

async function save() {
  await act(async () => {
    fireEvent.click(button('Save song'));
    await new Promise((resolve) => setTimeout(resolve, 20));
  });
}

describe('NewSongWizard', () => {
  it('creates a song from a picked search result with the chosen theme and tempo', async () => {
    const steps = vi.fn();
    show(<NewSong onStepChange={steps} />);
    expect(steps).toHaveBeenLastCalledWith(0);
    await search('amazing grace');
    fireEvent.click(screen.getByRole('option', { name: /Amazing Grace · John Newton/ }));

    expect(steps).toHaveBeenLastCalledWith(1);
    expect(field('Lyrics').value).toBe(GRACE.lyrics);
    expect(screen.getByText('2 slides. Auto slice groups lines per slide.')).toBeTruthy();
    fireEvent.keyDown(button('Theme for Amazing Grace: No theme'), { key: 'Enter' });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Navy' }));
    // The two-column step explains the tempo in a tooltip, not a help line.
    expect(field('Tempo').title).toBe('Leave blank to use 90');
    expect(field('Tempo').getAttribute('aria-describedby')).toBeNull();
    type(field('Tempo'), '84');
    await save();

    const row = rowOf(t.db, 'songs', created());
    expect(row).toMatchObject({
      title: 'Amazing Grace',
      artist: 'John Newton',
      lyrics: GRACE.lyrics,
      theme_id: 'theme-navy',
      tempo: 84,
      bpm: null,
      audio: null,
    });
  });

  it('takes a typed title by hand, and enables Continue and the submit only for text that is not blank', async () => {
    show(<NewSong search={() => Promise.resolve([])} />);
    await search('  my own song  ');
    expect(screen.getByRole('status').textContent).toBe('No matches for "my own song".');
    fireEvent.click(button('Add song manually'));
    expect(field('Title').value).toBe('my own song');
    expect(document.activeElement).toBe(field('Title'));
    type(field('Title'), '   ');
    expect(button('Continue').disabled).toBe(true);
    type(field('Title'), 'My Own Song');
    type(field('Artist'), '   ');
    fireEvent.click(button('Continue'));

    expect(screen.getByText('Paste the lyrics. Every blank line starts a new slide.')).toBeTruthy();
    expect(button('Save song').disabled).toBe(true);
    type(field('Lyrics'), ' \n ');
    expect(button('Save song').disabled).toBe(true);
    type(field('Lyrics'), 'One line');
    await save();
    expect(rowOf(t.db, 'songs', created())).toMatchObject({
      title: 'My Own Song',
      artist: null,
      theme_id: 'theme-void',
    });
  });

  it('shows the refusal of a bad tempo on the last step and keeps what was typed', async () => {
    show(<NewSong seed={{ step: 1, title: 'Grace', lyrics: 'words' }} />);
    type(field('Tempo'), '29');
    await save();
    expect(screen.getByRole('alert').textContent).toBe('Tempo must be 30 to 300 BPM');
    expect(field('Tempo').value).toBe('29');
    expect(t.db.sqlite.prepare('SELECT COUNT(*) AS n FROM songs').get()).toEqual({ n: 0 });
  });

  it('previews a custom size at 72 px when blank, and never saves the preview size', async () => {
    show(<NewSong seed={{ step: 1, title: 'Grace', lyrics: 'words' }} />);
    fireEvent.keyDown(button('Theme for Grace: No theme'), { key: 'Enter' });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Mist' }));
    const size = field('Preview size') as unknown as HTMLSelectElement;
    expect(size.options[0]?.textContent).toBe('Theme size (L)');
    fireEvent.change(size, { target: { value: 'custom' } });
    const stage = document.querySelector<HTMLElement>('[data-slot="lyric-stage"]');
    expect(stage?.style.getPropertyValue('--quarn-lyric-px')).toBe('72');
    type(field('Custom size (px)'), '140');
    expect(stage?.style.getPropertyValue('--quarn-lyric-px')).toBe('140');
    await save();
    const song = await t.repos.songs.get(created());
    expect(song?.theme).toMatchObject({ background: 'mist', fontSize: 'l', customFontPx: null });
  });

  it('goes back to the search from the last step and opens a seed with manual fields shown', () => {
    const onCancel = vi.fn();
    show(<NewSong seed={{ step: 1, title: 'Grace', manual: true }} onCancel={onCancel} />);
    fireEvent.click(button('Back'));
    expect(field('Title').value).toBe('Grace');
    fireEvent.click(button('Cancel'));
    expect(onCancel).toHaveBeenCalledOnce();
  });
});
