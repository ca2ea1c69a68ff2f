// The builder's state: the program on screen (always the last answer of a
// change), the songs and media lists, the one pending action, the error line
// and the view state (filter, selection, dialogs, undo). Every change runs
// through `run`, which holds every other change until it ends.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { MediaItem } from '../../library/media/media-repository';
import type { Song, SongSummary } from '../../library/songs/song-repository';
import { cueFromSong } from '../../library/cues/cue';
import type { ThemeRecord } from '../../library/themes/theme-look';
import type { OwnedProgram, ProgramItem, RestorableEntry } from '../repository/program-records';
import { NO_TAG_FILTER, withUnchangedItems, type TagFilter } from './builder-model';

export interface BuilderData {
  program: OwnedProgram;
  /** The library panel's rows: no lyrics, which its search asks the index for. */
  songs: SongSummary[];
  /**
   * Given when `songs` holds only the first of the list: the number of live songs.
   * The builder then reads the whole list itself.
   */
  songTotal?: number;
  themes: ThemeRecord[];
  media: MediaItem[];
}

export interface UndoRecord {
  count: number;
  entries: RestorableEntry[];
}

function messageOf(thrown: unknown, fallback: string): string {
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  if (typeof thrown === 'string' && thrown !== '') return thrown;
  return fallback;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null;
}

function isProgram(value: unknown): value is OwnedProgram {
  return isRecord(value) && typeof value.id === 'string' && Array.isArray(value.items);
}

function isSong(value: unknown): value is Song {
  return isRecord(value) && typeof value.id === 'string' && typeof value.lyrics === 'string';
}

function isItem(value: unknown): value is ProgramItem {
  return isRecord(value) && typeof value.entryId === 'string' && isRecord(value.cue);
}

/** What one change answered, as the builder reads it. */
export interface ChangeOutcome {
  ok: boolean;
  error: string | null;
  program: OwnedProgram | null;
  song: Song | null;
  /** An item appended to the setlist, when the change answered only that. */
  appended: ProgramItem | null;
}

const NOTHING = { program: null, song: null, appended: null };

export function readChangeAnswer(answer: unknown): ChangeOutcome {
  if (typeof answer === 'string') return { ok: false, error: answer, ...NOTHING };
  if (!isRecord(answer)) return { ok: true, error: null, ...NOTHING };
  if (typeof answer.error === 'string')
    return { ok: false, error: answer.error || 'Something went wrong', ...NOTHING };
  const program = isProgram(answer.program) ? answer.program : null;
  const song = isSong(answer.song) ? answer.song : isSong(answer) ? answer : null;
  const appended = isItem(answer.entry) ? answer.entry : null;
  return { ok: true, error: null, program, song, appended };
}

function withSongFirst(list: readonly SongSummary[], song: SongSummary): SongSummary[] {
  return [song, ...list.filter((each) => each.id !== song.id)];
}

function withSong(program: OwnedProgram, song: Song): OwnedProgram {
  return {
    ...program,
    items: program.items.map((item) =>
      item.song?.id === song.id ? { ...item, song, cue: cueFromSong(song) } : item,
    ),
  };
}

export interface RunOptions {
  /** The words of a failure that brings none of its own. */
  failureText?: string;
  /** Where an error is shown; the error line unless given. */
  onError?: (message: string) => void;
}

/** Reads that fail before the whole song list is in, after the first, before giving up. */
const SONG_LIST_RETRIES = 3;
const SONG_LIST_RETRY_MS = 1_000;
/** How long after the builder opens it reads the whole song list unasked. */
export const SONG_LIST_AFTER_MS = 1_000;
export const SONG_LIST_FAILED = 'Could not load the song library.';

export function useProgramBuilder(
  initial: BuilderData,
  readAllSongs?: () => Promise<SongSummary[]>,
) {
  const [program, setProgram] = useState(initial.program);
  const [songs, setSongs] = useState(initial.songs);
  // The number of live songs while `songs` holds only the first of them.
  const [songTotal, setSongTotal] = useState<number | null>(initial.songTotal ?? null);
  // Counts the songs the builder put in its list itself, so a whole list asked
  // before one of them is asked again rather than dropping it.
  const songChanges = useRef(0);
  const [media, setMedia] = useState(initial.media);
  const [pending, setPending] = useState<string | null>(null);
  const pendingRef = useRef<string | null>(null);
  const [error, setError] = useState('');
  const [tagFilter, setTagFilter] = useState<TagFilter>(NO_TAG_FILTER);
  const [selectMode, setSelectModeState] = useState(false);
  const [selected, setSelected] = useState<ReadonlySet<string>>(() => new Set());
  const [expanded, setExpanded] = useState<string | null>(null);
  const [undo, setUndo] = useState<UndoRecord | null>(null);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  /** Runs one change; answers what it brought back, or null when refused or failed. */
  const run = useCallback(
    async (
      key: string,
      call: () => Promise<unknown>,
      options: RunOptions = {},
    ): Promise<ChangeOutcome | null> => {
      if (pendingRef.current !== null) return null;
      pendingRef.current = key;
      setPending(key);
      setError('');
      const fail = (message: string) => (options.onError ?? setError)(message);
      try {
        const answer = await call();
        if (!mounted.current) return null;
        const outcome = readChangeAnswer(answer);
        if (outcome.song !== null) {
          const song = outcome.song;
          songChanges.current += 1;
          setSongs((list) => withSongFirst(list, song));
        }
        if (outcome.program !== null) {
          const answered = outcome.program;
          setProgram((current) => withUnchangedItems(current, answered));
        } else if (outcome.appended !== null) {
          const item = outcome.appended;
          setProgram((current) => ({ ...current, items: [...current.items, item] }));
        } else if (outcome.song !== null) {
          const song = outcome.song;
          setProgram((current) => withSong(current, song));
        }
        if (!outcome.ok) {
          fail(outcome.error ?? 'Something went wrong');
          return null;
        }
        return outcome;
      } catch (thrown) {
        if (mounted.current) fail(messageOf(thrown, options.failureText ?? 'Something went wrong'));
        return null;
      } finally {
        if (mounted.current) {
          pendingRef.current = null;
          setPending(null);
        }
      }
    },
    [],
  );

  const setSelectMode = useCallback((on: boolean) => {
    setSelectModeState(on);
    if (!on) setSelected(new Set());
  }, []);

  const toggleSelected = useCallback((entryId: string, on: boolean) => {
    setSelected((current) => {
      const next = new Set(current);
      if (on) next.add(entryId);
      else next.delete(entryId);
      return next;
    });
  }, []);

  const addMediaFirst = useCallback((item: MediaItem) => {
    setMedia((list) => [item, ...list.filter((each) => each.id !== item.id)]);
  }, []);

  const addSongFirst = useCallback((song: Song) => {
    songChanges.current += 1;
    setSongs((list) => withSongFirst(list, song));
  }, []);

  // The whole list is read when the panel needs it (a search, a scroll) or a moment
  // after the builder opens, so a screen opened straight from the builder (the run
  // deck) does not wait behind the library's largest answer.
  const waitingForSongs = songTotal !== null;
  const [songsWanted, setSongsWanted] = useState(false);
  const needAllSongs = useCallback(() => setSongsWanted(true), []);
  useEffect(() => {
    if (!waitingForSongs) return;
    const timer = window.setTimeout(needAllSongs, SONG_LIST_AFTER_MS);
    return () => window.clearTimeout(timer);
  }, [waitingForSongs, needAllSongs]);
  useEffect(() => {
    if (!waitingForSongs || !songsWanted || readAllSongs === undefined) return;
    let current = true;
    let retry = 0;
    const read = (failures: number) => {
      const changes = songChanges.current;
      readAllSongs().then(
        (list) => {
          if (!current) return;
          if (songChanges.current !== changes) read(failures);
          else {
            setSongs(list);
            setSongTotal(null);
          }
        },
        () => {
          if (!current) return;
          if (failures < SONG_LIST_RETRIES)
            retry = window.setTimeout(() => read(failures + 1), SONG_LIST_RETRY_MS);
          else setError(SONG_LIST_FAILED);
        },
      );
    };
    read(0);
    return () => {
      current = false;
      window.clearTimeout(retry);
    };
  }, [waitingForSongs, songsWanted, readAllSongs]);

  return {
    program,
    songs,
    songTotal,
    needAllSongs,
    media,
    themes: initial.themes,
    pending,
    error,
    setError,
    run,
    tagFilter,
    setTagFilter,
    selectMode,
    setSelectMode,
    selected,
    setSelected,
    toggleSelected,
    expanded,
    setExpanded,
    undo,
    setUndo,
    addMediaFirst,
    addSongFirst,
  };
}

export type ProgramBuilderState = ReturnType<typeof useProgramBuilder>;
