// @vitest-environment jsdom
// The song editor as the songs page holds it, over a real migrated database:
// a song opened with its draft, autosaved while typing, saved through the song
// server function, and the lyrics tools working on the text.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RepositoriesProvider } from '../../../core/db/repositories-context';
import { TooltipProvider } from '../../../core/kit/tooltip';
import type { Song } from '../song-repository';
import {
  openTestRepositories,
  rowOf,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import { autoSliceLyrics } from '../../lyrics/slicing';
import {
  clearSongDraft,
  readSongDraft,
  songDraftAutosave,
  songDraftFields,
  songDraftKey,
  songWithDraft,
  writeSongDraft,
} from './song-drafts';
import { SongEditor, type SongEditorProps } from './song-editor';
import type { SongFormValues } from './song-fields';
import { createSongFunctions, type SongFunctions } from './song-functions';
import { AUTOSAVE_DELAY_MS } from './use-autosave';
import { standInWindowLayout } from '../../../app/testing/page-fixture';

const LYRICS = [
  '[Verse 1]',
  'Amazing grace',
  'how sweet the sound',
  'that saved a wretch',
  'like me',
  '',
  '[Chorus]',
  'I once was lost',
  'but now am found',
].join('\n');

let t: TestRepositories;
let fns: SongFunctions;

beforeEach(() => {
  t = openTestRepositories();
  fns = createSongFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
  });
  standInWindowLayout(() => false);
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});
afterEach(() => {
  cleanup();
  t.close();
  localStorage.clear();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** The songs page's wiring: draft restore on open, autosave, save, draft removal. */
function EditSong({ song, layout = 'split' }: { song: Song; layout?: SongEditorProps['layout'] }) {
  const [opened] = useState(() => songWithDraft(song).song);
  const [autosave] = useState(() => songDraftAutosave(song.id, songDraftFields(opened)));
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState(0);
  const save = async (values: SongFormValues) => {
    try {
      const answer = await fns.saveSongFn({ data: { songId: song.id, ...values } });
      if ('error' in answer) return setError(answer.error);
      clearSongDraft(song.id);
      setError(null);
      setSaved((count) => count + 1);
    } catch (thrown) {
      setError((thrown as Error).message);
    }
  };
  return (
    <div data-saved={saved}>
      <SongEditor
        song={opened}
        themes={[]}
        layout={layout}
        hideBackgroundAudio
        showLyricsLookup={false}
        submitLabel="Save changes"
        error={error}
        autosaveKey={songDraftKey(song.id)}
        onAutosave={autosave}
        onSubmit={(values) => void save(values)}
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

const field = (name: string) => screen.getByLabelText<HTMLInputElement>(name, { exact: false });
// Found by its label even while a modal dialog hides the form from the accessibility tree.
const lyricsField = () => screen.getByLabelText<HTMLTextAreaElement>('Lyrics');
const type = (element: HTMLElement, value: string) =>
  fireEvent.change(element, { target: { value } });
const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });
const previewText = () => document.querySelector('[data-slot="song-preview"]')?.textContent ?? '';
const saved = () => document.querySelector<HTMLElement>('[data-saved]')?.dataset.saved;

async function submit() {
  await act(async () => {
    fireEvent.click(button('Save changes'));
    await new Promise((resolve) => setTimeout(resolve, 20));
  });
}

const newSong = () =>
  t.repos.songs.create({ title: 'Grace', artist: 'Newton', lyrics: LYRICS, tempo: 100 });

describe('editing and saving a song', () => {
  it('saves what was typed to the song row and removes the draft', async () => {
    const song = await newSong();
    show(<EditSong song={song} />);
    expect(field('Title').value).toBe('Grace');
    expect(field('Tempo').value).toBe('100');
    const tempoHelp = document.getElementById(field('Tempo').getAttribute('aria-describedby')!);
    expect(tempoHelp?.textContent).toMatch(/^30 to 300\. Blank uses 90/);
    type(field('Title'), 'Amazing Grace');
    type(field('Artist'), '  ');
    type(field('BPM'), '72');
    type(lyricsField(), `${LYRICS}\n\n[Bridge]\nMy chains are gone`);
    writeSongDraft(song.id, { ...songDraftFields(song), savedAt: '2999-01-01T00:00:00.000Z' });
    await submit();

    expect(saved()).toBe('1');
    expect(rowOf(t.db, 'songs', song.id)).toMatchObject({
      title: 'Amazing Grace',
      artist: null,
      bpm: 72,
      tempo: 100,
      lyrics: `${LYRICS}\n\n[Bridge]\nMy chains are gone`,
      sync_dirty: 1,
    });
    expect(readSongDraft(song.id)).toBeNull();
  });

  it.each([
    ['Tempo', '29', 'Tempo must be 30 to 300 BPM'],
    ['BPM', '301', 'Tempo must be 30 to 300 BPM'],
    ['Title', '   ', 'Title must be 1 to 200 characters'],
  ])(
    'shows the refusal of a %s of %j above the submit row and keeps the typing',
    async (name, typed, message) => {
      const song = await newSong();
      show(<EditSong song={song} />);
      type(field(name), typed);
      await submit();
      expect(screen.getByRole('alert').textContent).toBe(message);
      expect(field(name).value).toBe(typed);
      expect(rowOf(t.db, 'songs', song.id).updated_at).toBe(song.updatedAt);
    },
  );

  it('keeps the draft and the typed text when the song was deleted meanwhile', async () => {
    const song = await newSong();
    show(<EditSong song={song} />);
    type(lyricsField(), 'Words typed after the song was deleted');
    await t.repos.songs.delete(song.id);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await submit();
    expect(screen.getByRole('alert').textContent).toBe('Song not found.');
    expect(lyricsField().value).toBe('Words typed after the song was deleted');
    expect(readSongDraft(song.id)?.lyrics).toBe('Words typed after the song was deleted');
  });
});

describe('drafts', () => {
  it('writes a draft 800 ms after the last change and restores it on the next opening', async () => {
    const song = await newSong();
    vi.useFakeTimers();
    const view = show(<EditSong song={song} />);
    type(field('Title'), 'Grace (rehearsal)');
    act(() => {
      vi.advanceTimersByTime(AUTOSAVE_DELAY_MS - 1);
    });
    expect(readSongDraft(song.id)).toBeNull();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(readSongDraft(song.id)).toMatchObject({ title: 'Grace (rehearsal)', tempo: '100' });
    view.unmount();

    show(<EditSong song={song} />);
    expect(field('Title').value).toBe('Grace (rehearsal)');
  });

  it.each([
    ['the editor closes', (view: ReturnType<typeof show>) => view.unmount()],
    ['the window goes away', () => window.dispatchEvent(new Event('pagehide'))],
  ])('hands over a change still waiting when %s', async (_, leave) => {
    const song = await newSong();
    vi.useFakeTimers();
    const view = show(<EditSong song={song} />);
    type(lyricsField(), 'The last words typed before closing');
    leave(view);
    expect(readSongDraft(song.id)?.lyrics).toBe('The last words typed before closing');
  });

  it('opens a song stored after the draft as stored, leaving the draft text untouched', async () => {
    const song = await newSong();
    writeSongDraft(song.id, {
      ...songDraftFields(song),
      lyrics: 'old typing',
      savedAt: '2000-01-01T00:00:00.000Z',
    });
    vi.useFakeTimers();
    show(<EditSong song={song} />);
    act(() => {
      vi.advanceTimersByTime(AUTOSAVE_DELAY_MS * 2);
    });
    expect(lyricsField().value).toBe(LYRICS);
    expect(readSongDraft(song.id)?.lyrics).toBe('old typing');
  });

  it('calls onAutosave at the first display and never without an autosave key', () => {
    vi.useFakeTimers();
    const withKey = vi.fn();
    const withoutKey = vi.fn();
    show(
      <>
        <SongEditor
          themes={[]}
          hideBackgroundAudio
          showLyricsLookup={false}
          onSubmit={() => {}}
          autosaveKey="k"
          onAutosave={withKey}
        />
        <SongEditor
          themes={[]}
          hideBackgroundAudio
          showLyricsLookup={false}
          onSubmit={() => {}}
          onAutosave={withoutKey}
        />
      </>,
    );
    act(() => {
      vi.advanceTimersByTime(AUTOSAVE_DELAY_MS);
    });
    expect(withKey).toHaveBeenCalledWith({
      title: '',
      artist: '',
      lyrics: '',
      themeId: '',
      tempo: '',
      bpm: '',
    });
    expect(withoutKey).not.toHaveBeenCalled();
  });
});

describe('lyrics tools', () => {
  it.each([
    ['Lyrics', 'x'.repeat(20_005), 'Only the first 20,000 characters fit; 5 were left out.'],
    ['Title', 't'.repeat(210), 'Only the first 200 characters fit; 10 were left out.'],
  ])('says so when a paste into %s is cut at its limit', async (name, text, notice) => {
    show(<EditSong song={await newSong()} />);
    const target = name === 'Lyrics' ? lyricsField() : field('Title');
    target.setSelectionRange(0, target.value.length);
    fireEvent.paste(target, { clipboardData: { getData: () => text } });
    expect(screen.getByRole('status').textContent).toBe(notice);
  });

  function empty(onSubmit: (values: SongFormValues) => void = () => {}) {
    show(
      <SongEditor
        themes={[]}
        hideBackgroundAudio
        showLyricsLookup={false}
        showArtist={false}
        onSubmit={onSubmit}
      />,
    );
  }

  it('previews the sample lines with no lyrics and enables Reset slice only for a blank line', () => {
    empty();
    expect(previewText()).toBe('VerseAmazing grace,\nhow sweet the sound');
    expect(
      screen.getByText('Paste lyrics, then auto slice to choose lines per slide.'),
    ).toBeTruthy();
    expect(button('Reset slice').disabled).toBe(true);
    expect(button('Auto slice').disabled).toBe(true);
    type(lyricsField(), 'one\ntwo');
    expect(button('Reset slice').disabled).toBe(true);
    type(lyricsField(), 'one\n\ntwo');
    expect(button('Reset slice').disabled).toBe(false);
    expect(document.querySelector('[data-slot="lyrics-help"]')?.textContent).toMatch(
      /^2 slides\. Auto slice/,
    );
  });

  function autoSlice(linesPerSlide: string) {
    fireEvent.click(button('Auto slice'));
    const dialog = screen.getByRole('dialog', { name: 'Auto slice' });
    type(within(dialog).getByLabelText('Lines per slide'), linesPerSlide);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Slice' }));
  }

  it('gives back the exact lyrics from before a slice, then merges on a second reset', () => {
    const typed = 'Amazing grace\nhow sweet\n\n\nthe sound\nthat saved\na wretch\nlike me';
    empty();
    type(lyricsField(), typed);
    autoSlice('3');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(lyricsField().value).toBe(autoSliceLyrics(typed, 3));
    fireEvent.click(button('Reset slice'));
    expect(lyricsField().value).toBe(typed);
    fireEvent.click(button('Reset slice'));
    expect(lyricsField().value).toBe(
      'Amazing grace\nhow sweet\nthe sound\nthat saved\na wretch\nlike me',
    );
  });

  it.each(['0', '13', ''])(
    'keeps the dialog open with the message for %j lines per slide',
    (typed) => {
      empty();
      type(lyricsField(), 'one\ntwo\nthree');
      autoSlice(typed);
      const dialog = screen.getByRole('dialog', { name: 'Auto slice' });
      expect(within(dialog).getByRole('alert').textContent).toBe('Lines per slide must be 1 to 12');
      expect(lyricsField().value).toBe('one\ntwo\nthree');
      type(within(dialog).getByLabelText('Lines per slide'), '2');
      expect(within(dialog).queryByRole('alert')).toBeNull();
    },
  );

  it('puts [Chorus] before the block under the caret and the caret after it', async () => {
    empty();
    const typed = 'Amazing grace\n\nI once was lost\nbut now am found';
    type(lyricsField(), typed);
    lyricsField().setSelectionRange(20, 20);
    fireEvent.select(lyricsField());
    fireEvent.keyDown(button('Section'), { key: 'Enter' });
    expect(screen.getAllByRole('menuitem').map((item) => item.textContent)).toEqual([
      'Intro',
      'Verse',
      'Pre-Chorus',
      'Chorus',
      'Bridge',
      'Interlude',
      'Tag',
      'Outro',
      'No section label',
    ]);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Chorus' }));
    expect(lyricsField().value).toBe(
      'Amazing grace\n\n[Chorus]\nI once was lost\nbut now am found',
    );
    await act(() => new Promise((resolve) => requestAnimationFrame(() => resolve(null))));
    expect(document.activeElement).toBe(lyricsField());
    expect(lyricsField().selectionStart).toBe('Amazing grace\n\n[Chorus]'.length);
  });

  it('hands the typed values to onSubmit, with no theme as null and no artist when hidden', () => {
    const onSubmit = vi.fn();
    empty(onSubmit);
    type(field('Title'), ' Grace ');
    type(field('Tempo'), '120');
    type(lyricsField(), 'words');
    fireEvent.submit(lyricsField().closest('form')!);
    expect(onSubmit).toHaveBeenCalledWith({
      title: ' Grace ',
      lyrics: 'words',
      themeId: null,
      tempo: '120',
      bpm: '',
      audio: null,
    });
  });
});

describe('split preview', () => {
  it('steps through the slides with the buttons and the arrow keys, and picks one from all slides', async () => {
    const song = await newSong();
    show(<EditSong song={song} />);
    const counter = () => document.querySelector('[data-slot="slide-counter"]')?.textContent;
    expect(counter()).toBe('Slide 1 of 2');
    expect(button('Previous').disabled).toBe(true);
    fireEvent.click(button('Next'));
    expect(counter()).toBe('Slide 2 of 2');
    expect(previewText()).toBe('ChorusI once was lost\nbut now am found');
    fireEvent.keyDown(document.body, { key: 'ArrowLeft' });
    expect(counter()).toBe('Slide 1 of 2');
    // Typing in a field and a modifier key keep the arrows to themselves.
    fireEvent.keyDown(lyricsField(), { key: 'ArrowRight' });
    fireEvent.keyDown(document.body, { key: 'ArrowRight', ctrlKey: true });
    expect(counter()).toBe('Slide 1 of 2');

    fireEvent.click(button('All slides'));
    fireEvent.click(button('Slide 2'));
    expect(counter()).toBe('Slide 2 of 2');
    // Removing slides clamps the current one to the last.
    type(lyricsField(), 'only one');
    expect(counter()).toBe('Slide 1 of 1');
    expect(screen.getByText('1 slide')).toBeTruthy();
  });
});
