// @vitest-environment jsdom
// Editor drafts in local storage, the rule that decides whether one is
// restored, and the autosave that writes them.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Song } from '../song-repository';
import { DEFAULT_THEME_LOOK } from '../../themes/theme-look';
import {
  clearSlideDraft,
  clearSongDraft,
  readSlideDraft,
  readSongDraft,
  slideDraftKey,
  songDraftAutosave,
  songDraftFields,
  songDraftKey,
  songWithDraft,
  writeSlideDraft,
  writeSongDraft,
  type SongDraft,
} from './song-drafts';

const SONG: Song = {
  id: 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d',
  title: 'Grace',
  artist: 'Newton',
  lyrics: 'Amazing grace',
  bpm: 80,
  tempo: 100,
  themeId: 'theme-navy',
  theme: DEFAULT_THEME_LOOK,
  audio: null,
  createdAt: '2026-03-01T10:00:00.000Z',
  updatedAt: '2026-03-01T10:00:00.000Z',
  slideCount: 1,
};

const draft = (fields: Partial<SongDraft> = {}): SongDraft => ({
  title: 'Grace (draft)',
  artist: '',
  lyrics: 'Amazing grace\n\nhow sweet',
  themeId: '',
  tempo: '',
  bpm: '',
  savedAt: '2026-03-01T10:00:01.000Z',
  ...fields,
});

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('draft storage', () => {
  it('keeps song and slide-deck drafts apart under their keys', () => {
    expect(songDraftKey('s1')).toBe('quarn-editor-draft:song:s1');
    expect(slideDraftKey('d1')).toBe('quarn-editor-draft:slides:d1');
    expect(writeSongDraft('s1', draft())).toBe(true);
    writeSlideDraft('s1', { scenes: [] });
    expect(readSongDraft('s1')).toEqual(draft());
    expect(readSlideDraft('s1')).toEqual({ scenes: [] });
    clearSongDraft('s1');
    expect(readSongDraft('s1')).toBeNull();
    expect(readSlideDraft('s1')).toEqual({ scenes: [] });
    clearSlideDraft('s1');
    expect(localStorage.length).toBe(0);
  });

  it.each([['{not json'], ['[1,2]'], ['"text"']])('reads %s as no draft', (stored) => {
    localStorage.setItem(songDraftKey('s1'), stored);
    expect(readSongDraft('s1')).toBeNull();
  });

  it('reports a write that storage refuses instead of throwing', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(writeSongDraft('s1', draft())).toBe(false);
  });
});

describe('opening a song with its draft', () => {
  it.each([
    ['an older draft', draft({ savedAt: '2026-03-01T09:59:59.000Z' }), false],
    ['a draft of the same moment', draft({ savedAt: SONG.updatedAt }), false],
    ['a newer draft', draft(), true],
  ])('%s: restored %s', (_, stored, restored) => {
    const opened = songWithDraft(SONG, stored);
    expect(opened.restored).toBe(restored);
    expect(opened.song.title).toBe(restored ? 'Grace (draft)' : 'Grace');
  });

  it('restores a draft over a song that has no update time', () => {
    expect(songWithDraft({ ...SONG, updatedAt: '' }, draft()).restored).toBe(true);
  });

  it('takes title and lyrics always, the other fields only when the draft holds a usable value', () => {
    const keep = songWithDraft(SONG, draft({ tempo: '0', bpm: 'fast' })).song;
    expect(keep).toMatchObject({
      title: 'Grace (draft)',
      lyrics: 'Amazing grace\n\nhow sweet',
      artist: 'Newton',
      themeId: 'theme-navy',
      tempo: 100,
      bpm: 80,
    });
    const take = songWithDraft(
      SONG,
      draft({ artist: 'J. Newton', themeId: 'theme-mist', tempo: ' 72 ', bpm: '64' }),
    ).song;
    expect(take).toMatchObject({ artist: 'J. Newton', themeId: 'theme-mist', tempo: 72, bpm: 64 });
  });

  it('reads the stored draft when none is handed in', () => {
    writeSongDraft(SONG.id, draft());
    expect(songWithDraft(SONG).restored).toBe(true);
  });
});

describe('songDraftAutosave', () => {
  it('writes nothing while the form is untouched, then every state with the time of writing', () => {
    const older = draft({ savedAt: '2026-02-01T00:00:00.000Z', lyrics: 'typed long ago' });
    writeSongDraft(SONG.id, older);
    const opened = songDraftFields(SONG);
    const autosave = songDraftAutosave(SONG.id, opened, () => '2026-03-02T00:00:00.000Z');

    autosave(opened);
    expect(readSongDraft(SONG.id)).toEqual(older);

    autosave({ ...opened, lyrics: 'Amazing grace!' });
    expect(readSongDraft(SONG.id)).toEqual({
      ...opened,
      lyrics: 'Amazing grace!',
      savedAt: '2026-03-02T00:00:00.000Z',
    });
    // Typing back to what was stored is still a state worth keeping.
    autosave(opened);
    expect(readSongDraft(SONG.id)?.lyrics).toBe('Amazing grace');
  });

  it('shows the song fields as text', () => {
    expect(songDraftFields(SONG)).toEqual({
      title: 'Grace',
      artist: 'Newton',
      lyrics: 'Amazing grace',
      themeId: 'theme-navy',
      tempo: '100',
      bpm: '80',
    });
    expect(songDraftFields(null)).toEqual({
      title: '',
      artist: '',
      lyrics: '',
      themeId: '',
      tempo: '',
      bpm: '',
    });
  });
});
