// Song edits made during a run: a new song written and queued at the end of
// the program, the edit of a song in the setlist, and the fix of one slide's
// lyrics. Each saves to the library at once and the run goes on; the screens
// take the changed song through the deck's entries.
//
// A new song is created once. When it was saved but could not join the
// program, the saved song is kept, and the next "Save and add" only adds it,
// so a retry never leaves a second copy in the library.
import { useCallback, useEffect, useRef, useState } from 'react';
import type {
  BackgroundAudioSettings,
  ResolvedBackgroundAudio,
} from '../../library/audio/background-audio';
import { cueFromSong, cueSlides, type Cue } from '../../library/cues';
import { replaceLyricSlideLines } from '../../library/lyrics/slicing';
import type { SaveSongAnswer, SongFormValues } from '../../library/songs/editor';
import type { Song } from '../../library/songs/song-repository';
import { PROGRAM_ENTRY_LIMIT, type OwnedProgram } from '../../programs/repository/program-records';
import { placeAfterSetlistChange, type SetlistPlace } from './setlist-position';
import type { RunDeckItem } from './run-deck-item';
import { deckItemsFromProgram } from './use-setlist-edits';

export const PROGRAM_FULL_TEXT = 'This program is full';
export const NOT_CURRENT_TEXT = 'That song is no longer current';
const SAVE_SONG_FAILED = 'Unable to save song';
const ADD_SONG_FAILED = 'Unable to add song';
const SAVE_SLIDE_FAILED = 'Unable to save slide';
const MESSAGE_MAX_CHARS = 200;

export interface SongEditCalls {
  getSong(songId: string): Promise<Song | null>;
  createSongFn(input: { data: Record<string, unknown> }): Promise<Song>;
  saveSongFn(input: { data: Record<string, unknown> }): Promise<SaveSongAnswer>;
  getSongBackgroundAudioFn(input: {
    data: { programId: string; songId: string };
  }): Promise<{ backgroundAudio: ResolvedBackgroundAudio | null } | { error: string }>;
  addProgramSongFn(input: {
    data: { programId: string; songId: string };
  }): Promise<{ program: OwnedProgram }>;
}

export interface SongEditDeps {
  programId: string;
  calls: SongEditCalls;
  entries: () => readonly RunDeckItem[];
  place: () => SetlistPlace;
  applySetlist(items: readonly RunDeckItem[], place: SetlistPlace): void;
  /** Puts the song into every entry that shows it; `undefined` keeps each entry's own track. */
  replaceSong(cue: Cue, backgroundAudio: ResolvedBackgroundAudio | null | undefined): void;
  showEditError(text: string): void;
  /** A saved song joins the cached library list (first) when it is not there. */
  libraryAdd(song: Song): void;
  /** Loads the library list again, e.g. after a song was saved but not added. */
  libraryReload(): void;
  isMounted(): boolean;
}

export interface EditSongTarget {
  entryId: string;
  song: Song;
}

export interface EditSlideTarget {
  entryId: string;
  songId: string;
  /** The song's title, else "the song". */
  songName: string;
  slideIndex: number;
  text: string;
}

export interface SongEdits {
  /** A song save of any of the three dialogs is running. */
  saving: boolean;
  /** Any of the dialogs is open. */
  open: boolean;
  newSong: {
    open: boolean;
    error: string;
    /** A song saved by an earlier attempt that is still to be added. */
    remembered: Song | null;
    openDialog(): void;
    close(): void;
    save(values: SongFormValues): Promise<void>;
  };
  editSong: {
    target: EditSongTarget | null;
    error: string;
    /** Opens the editor on an entry's song; `focusAudio` asks for the track settings. */
    openFor(entryId: string, focusAudio?: boolean): Promise<void>;
    focusAudio: boolean;
    close(): void;
    save(values: SongFormValues): Promise<void>;
  };
  editSlide: {
    target: EditSlideTarget | null;
    error: string;
    /** Opens the lyrics of one slide of the current entry. */
    openAt(slideIndex: number): void;
    close(): void;
    save(text: string): Promise<void>;
  };
}

/** A thrown error's own words when they are short enough to show, else the fallback. */
export function thrownText(thrown: unknown, fallback: string): string {
  const text = typeof thrown === 'string' ? thrown : thrown instanceof Error ? thrown.message : '';
  return text.length >= 1 && text.length <= MESSAGE_MAX_CHARS ? text : fallback;
}

/** The reason set inside a sentence: its own closing full stop would double the one after it. */
function withoutFullStop(text: string): string {
  return text.endsWith('.') ? text.slice(0, -1) : text;
}

export function notAddedText(error: string, dialogOpen: boolean): string {
  const head = `Saved to your library, but it could not be added: ${withoutFullStop(error)}.`;
  return dialogOpen
    ? `${head} Press Save and add to try again, or close this and add it from the Add panel.`
    : `${head} Add it from the Add panel.`;
}

/** The settings part of a resolved track, as the song editor's form holds it. */
export function trackSettings(track: ResolvedBackgroundAudio): BackgroundAudioSettings {
  return {
    enabled: track.enabled,
    mediaId: track.mediaId,
    volume: track.volume,
    loop: track.loop,
    startOffsetSec: track.startOffsetSec,
    fadeInSec: track.fadeInSec,
    fadeOutSec: track.fadeOutSec,
    continueAcrossSlides: track.continueAcrossSlides,
  };
}

/** The song function's answer; a field it refuses (it throws then) is its error too. */
async function saveSong(
  calls: SongEditCalls,
  data: Record<string, unknown>,
  fallback: string,
): Promise<SaveSongAnswer> {
  try {
    return await calls.saveSongFn({ data });
  } catch (thrown) {
    return { error: thrownText(thrown, fallback) };
  }
}

/** The song's own track as this run plays it; `undefined` when it could not be read. */
async function songTrack(
  d: SongEditDeps,
  songId: string,
): Promise<ResolvedBackgroundAudio | null | undefined> {
  try {
    const asked = await d.calls.getSongBackgroundAudioFn({
      data: { programId: d.programId, songId },
    });
    return 'error' in asked ? undefined : asked.backgroundAudio;
  } catch (thrown) {
    console.error('Run deck: reading the song track failed:', thrown);
    return undefined;
  }
}

const numberText = (value: number | null) => (value === null ? '' : String(value));

export function useSongEdits(deps: SongEditDeps): SongEdits {
  const depsRef = useRef(deps);
  useEffect(() => {
    depsRef.current = deps;
  });

  const [saving, setSaving] = useState(false);
  const savingRef = useRef(false);
  const [newSongOpen, setNewSongOpen] = useState(false);
  const newSongOpenRef = useRef(false);
  const [newSongError, setNewSongError] = useState('');
  const remembered = useRef<{ song: Song; audioStored: boolean } | null>(null);
  const [rememberedSong, setRememberedSong] = useState<Song | null>(null);
  const [songTarget, setSongTarget] = useState<EditSongTarget | null>(null);
  const [focusAudio, setFocusAudio] = useState(false);
  const [songError, setSongError] = useState('');
  const [slideTarget, setSlideTarget] = useState<EditSlideTarget | null>(null);
  const [slideError, setSlideError] = useState('');

  /** Runs one save at a time; a second press while one runs is ignored. */
  const exclusive = useCallback(async (run: () => Promise<void>) => {
    if (savingRef.current) return;
    savingRef.current = true;
    setSaving(true);
    try {
      await run();
    } finally {
      savingRef.current = false;
      if (depsRef.current.isMounted()) setSaving(false);
    }
  }, []);

  const remember = (song: Song | null, audioStored = true) => {
    remembered.current = song === null ? null : { song, audioStored };
    setRememberedSong(song);
  };

  // ---- new song ---------------------------------------------------------------

  const openNewSong = useCallback(() => {
    // Opening afresh starts a new song, unless the last one is still saving.
    if (!savingRef.current) remember(null);
    newSongOpenRef.current = true;
    setNewSongOpen(true);
    setNewSongError('');
  }, []);

  const closeNewSong = useCallback(() => {
    if (savingRef.current) return;
    newSongOpenRef.current = false;
    setNewSongOpen(false);
  }, []);

  const saveNewSong = useCallback(
    (values: SongFormValues) =>
      exclusive(async () => {
        const d = depsRef.current;
        const say = (text: string) => {
          if (!d.isMounted()) return;
          if (newSongOpenRef.current) setNewSongError(text);
          else d.showEditError(text);
        };
        setNewSongError('');
        d.showEditError('');
        if (remembered.current === null) {
          if (d.entries().length >= PROGRAM_ENTRY_LIMIT) {
            say(PROGRAM_FULL_TEXT);
            return;
          }
          let created: Song;
          try {
            created = await d.calls.createSongFn({
              data: {
                title: values.title,
                artist: values.artist,
                lyrics: values.lyrics,
                themeId: values.themeId,
                tempo: values.tempo,
                bpm: values.bpm,
              },
            });
          } catch (thrown) {
            say(thrownText(thrown, SAVE_SONG_FAILED));
            return;
          }
          const answer = created as Partial<Song> & { error?: unknown };
          if (typeof answer.error === 'string' && answer.error !== '') {
            say(answer.error);
            return;
          }
          if (typeof answer.id !== 'string' || answer.id === '') {
            say(SAVE_SONG_FAILED);
            return;
          }
          remember(created, values.audio === null);
          d.libraryAdd(created);
        }
        const kept = remembered.current!;
        // Creating takes no track; the song's own track is stored by a save.
        if (!kept.audioStored && values.audio !== null) {
          const stored = await saveSong(
            d.calls,
            { songId: kept.song.id, ...values },
            SAVE_SONG_FAILED,
          );
          if ('error' in stored) {
            say(stored.error);
            return;
          }
          remember(stored.song, true);
        }
        const song = remembered.current!.song;
        let program: OwnedProgram | null = null;
        let error = ADD_SONG_FAILED;
        try {
          program = (
            await d.calls.addProgramSongFn({ data: { programId: d.programId, songId: song.id } })
          ).program;
        } catch (thrown) {
          error = thrownText(thrown, ADD_SONG_FAILED);
        }
        if (!d.isMounted()) return;
        if (program === null || program === undefined) {
          say(notAddedText(error, newSongOpenRef.current));
          d.libraryReload();
          return;
        }
        remember(null);
        const before = d.entries();
        const after = deckItemsFromProgram(program, before);
        d.applySetlist(after, placeAfterSetlistChange(before, after, d.place()));
        newSongOpenRef.current = false;
        setNewSongOpen(false);
        // The new entry plays the song's own track in this run too.
        if (values.audio !== null) {
          const track = await songTrack(d, song.id);
          if (track !== null && track !== undefined && d.isMounted())
            d.replaceSong(cueFromSong(song), track);
        }
      }),
    [exclusive],
  );

  // ---- edit song --------------------------------------------------------------

  const openEditSong = useCallback(async (entryId: string, audio = false) => {
    const d = depsRef.current;
    const entry = d.entries().find((item) => item.entryId === entryId);
    if (entry === undefined || entry.song.kind !== 'song') return;
    setSongError('');
    let song: Song | null;
    try {
      song = await d.calls.getSong(entry.song.id);
    } catch (thrown) {
      d.showEditError(thrownText(thrown, 'Unable to load song'));
      return;
    }
    if (!d.isMounted()) return;
    if (song === null) {
      d.showEditError('Song not found');
      return;
    }
    // The editor shows the track this run plays; a song whose track is
    // switched off keeps its stored settings rather than losing them.
    const track = entry.song.backgroundAudio ?? null;
    setFocusAudio(audio);
    setSongTarget({
      entryId,
      song: track === null ? song : { ...song, audio: trackSettings(track) },
    });
  }, []);

  const closeEditSong = useCallback(() => {
    if (savingRef.current) return;
    setSongTarget(null);
  }, []);

  const saveEditedSong = useCallback(
    (values: SongFormValues) =>
      exclusive(async () => {
        const d = depsRef.current;
        const target = songTarget;
        if (target === null) return;
        setSongError('');
        d.showEditError('');
        const answer = await saveSong(
          d.calls,
          {
            songId: target.song.id,
            title: values.title,
            lyrics: values.lyrics,
            themeId: values.themeId,
            tempo: values.tempo,
            bpm: values.bpm,
            audio: values.audio,
          },
          SAVE_SONG_FAILED,
        );
        if (!d.isMounted()) return;
        if ('error' in answer) {
          setSongError(answer.error);
          d.showEditError(answer.error);
          return;
        }
        const asked = await songTrack(d, answer.song.id);
        const track = asked === undefined ? (answer.backgroundAudio ?? null) : asked;
        if (!d.isMounted()) return;
        d.replaceSong(cueFromSong(answer.song), track);
        setSongTarget(null);
      }),
    [exclusive, songTarget],
  );

  // ---- edit slide -------------------------------------------------------------

  const openEditSlide = useCallback((slideIndex: number) => {
    const d = depsRef.current;
    const entry = d.entries()[d.place().songIndex];
    if (entry === undefined || entry.song.kind !== 'song') return;
    const slide = cueSlides(entry.song)[slideIndex];
    if (slide === undefined) return;
    setSlideError('');
    setSlideTarget({
      entryId: entry.entryId,
      songId: entry.song.id,
      songName: entry.song.title.trim() === '' ? 'the song' : entry.song.title,
      slideIndex,
      text: slide.lines.join('\n'),
    });
  }, []);

  const closeEditSlide = useCallback(() => {
    if (savingRef.current) return;
    setSlideTarget(null);
  }, []);

  const saveSlide = useCallback(
    (text: string) =>
      exclusive(async () => {
        const d = depsRef.current;
        const target = slideTarget;
        if (target === null) return;
        setSlideError('');
        d.showEditError('');
        const current = d.entries()[d.place().songIndex];
        if (
          current === undefined ||
          current.entryId !== target.entryId ||
          current.song.id !== target.songId
        ) {
          setSlideError(NOT_CURRENT_TEXT);
          return;
        }
        const cue = current.song;
        let lyrics: string;
        try {
          lyrics = replaceLyricSlideLines(cue.lyrics, target.slideIndex, text.split(/\r?\n/));
        } catch (thrown) {
          setSlideError(thrownText(thrown, SAVE_SLIDE_FAILED));
          return;
        }
        // No track is sent, so the song keeps its own.
        const answer = await saveSong(
          d.calls,
          {
            songId: cue.id,
            title: cue.title,
            lyrics,
            themeId: cue.themeId,
            tempo: numberText(cue.tempo),
            bpm: numberText(cue.bpm),
          },
          SAVE_SLIDE_FAILED,
        );
        if (!d.isMounted()) return;
        if ('error' in answer) {
          setSlideError(answer.error);
          return;
        }
        d.replaceSong(cueFromSong(answer.song), undefined);
        setSlideTarget(null);
      }),
    [exclusive, slideTarget],
  );

  return {
    saving,
    open: newSongOpen || songTarget !== null || slideTarget !== null,
    newSong: {
      open: newSongOpen,
      error: newSongError,
      remembered: rememberedSong,
      openDialog: openNewSong,
      close: closeNewSong,
      save: saveNewSong,
    },
    editSong: {
      target: songTarget,
      error: songError,
      focusAudio,
      openFor: openEditSong,
      close: closeEditSong,
      save: saveEditedSong,
    },
    editSlide: {
      target: slideTarget,
      error: slideError,
      openAt: openEditSlide,
      close: closeEditSlide,
      save: saveSlide,
    },
  };
}
