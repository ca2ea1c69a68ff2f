// The run deck's derived texts and flags at chosen positions, its setup menu
// and where the look dialog starts.
import { describe, expect, it } from 'vitest';
import { DEFAULT_LOOK_OVERRIDE } from '../../library/look-override/look-override';
import { cue, lyricsOf } from '../operations/testing/cues';
import type { ThemeRecord } from '../../library/themes/theme-look';
import { deriveRunDeck, resumeSentence, type RunDeckSituation } from './run-deck-derive';
import { lookDialogStart, setupMenuItems } from './run-deck-menu';

const songs = [
  cue({ title: 'First', lyrics: `[Verse 1]\n${lyricsOf(2)}`, tempo: 120 }),
  cue({ title: 'Second', lyrics: lyricsOf(2) }),
];

function at(fields: Partial<RunDeckSituation>) {
  return deriveRunDeck({
    songs,
    songIndex: 0,
    slideIndex: 0,
    blackout: false,
    published: true,
    atEnd: false,
    override: { ...DEFAULT_LOOK_OVERRIDE },
    scrollPaused: false,
    autoAdvance: true,
    themes: [],
    ...fields,
  });
}

describe('deriveRunDeck', () => {
  it.each([
    {
      where: 'inside an entry',
      fields: { slideIndex: 0 },
      want: { canGoOn: true, nextPlace: 'Same song · slide 2 of 2', nextLabel: 'Next slide' },
    },
    {
      where: 'at the last slide of an entry',
      fields: { slideIndex: 1 },
      want: { canGoOn: true, nextInNextEntry: true, nextPlace: 'Next song · Second' },
    },
    {
      where: 'at the last slide with auto-advance off',
      fields: { slideIndex: 1, autoAdvance: false },
      want: {
        canGoOn: false,
        nextSubline: 'Last slide · Auto-advance is off',
        nextPlace: 'Next song · Second (auto-advance is off)',
      },
    },
    {
      where: 'at the end of the setlist',
      fields: { songIndex: 1, slideIndex: 1, atEnd: true },
      want: {
        canGoOn: false,
        status: 'end',
        nextLabel: 'End of setlist',
        nextSubline: 'Last slide',
        nextPlace: 'End of setlist',
        position: 4,
        total: 4,
      },
    },
    {
      where: 'before the first publish',
      fields: { published: false },
      want: { status: 'ready', onAir: false, canGoBack: false },
    },
  ])('answers $where', ({ fields, want }) => {
    expect(at(fields)).toMatchObject(want);
  });

  it('speaks the place, the label and whether it is on air', () => {
    expect(at({}).spokenStatus).toBe('First, slide 1 of 2, Verse 1, on air');
    expect(at({ published: false, songIndex: 1 }).spokenStatus).toBe('Second, slide 1 of 2');
    expect(at({ blackout: true }).spokenStatus).toBe('Blackout on. Screens are black.');
    expect(at({ songs: [] }).spokenStatus).toBe('');
  });

  it('shows the tempo the override sets over the song', () => {
    expect(at({}).songChips).toEqual(['120 BPM', 'Theme: Default']);
    const override = { ...DEFAULT_LOOK_OVERRIDE, enabled: true, tempoOverride: 72 };
    expect(at({ override }).tempo).toBe(72);
  });

  it('names the offered place by title, else by its number', () => {
    expect(resumeSentence(songs, { songIndex: 1, slideIndex: 0 })).toBe(
      'This program is live at Second, slide 1.',
    );
    expect(resumeSentence(songs, { songIndex: 4, slideIndex: 2 })).toBe(
      'This program is live at set 5, slide 3.',
    );
  });
});

describe('setup menu and look dialog start', () => {
  const video = cue({ kind: 'video', title: 'Intro' });

  it('offers song items only on a song, adding only when not busy', () => {
    const onSong = setupMenuItems(songs[0]!, false, true);
    expect(onSong.map((item) => [item.id, item.disabled])).toEqual([
      ['look', false],
      ['editSong', false],
      ['songAudio', false],
      ['add', false],
      ['addScripture', false],
      ['confidence', false],
      ['shortcuts', false],
    ]);
    expect(onSong[1]!.subline).toBe('First · lyrics, theme, background audio');
    const onVideo = setupMenuItems(video, true, false);
    expect(onVideo.filter((item) => item.disabled).map((item) => item.id)).toEqual([
      'editSong',
      'songAudio',
      'add',
      'addScripture',
    ]);
    expect(onVideo.at(-1)!.id).toBe('confidence');
  });

  it('starts the look dialog on the program look, else on each song with a user theme', () => {
    const themes = [
      { id: 'builtin', title: 'Night', isDefault: true },
      { id: 'mine', title: 'Mine', isDefault: false },
    ] as ThemeRecord[];
    expect(lookDialogStart({ ...DEFAULT_LOOK_OVERRIDE }, themes)).toMatchObject({
      scope: 'songs',
      timing: 'next',
      songThemeId: 'mine',
    });
    const running = { ...DEFAULT_LOOK_OVERRIDE, enabled: true, themeId: 'builtin' };
    expect(lookDialogStart(running, themes)).toMatchObject({
      scope: 'run',
      songThemeId: 'builtin',
    });
  });
});
