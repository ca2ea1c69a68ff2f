// @vitest-environment jsdom
// The builder's song list when it opens with the first songs only: when it reads
// the whole list, a song it added meanwhile, and a read that keeps failing.
import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Song, SongSummary } from '../../library/songs/song-repository';
import {
  SONG_LIST_AFTER_MS,
  SONG_LIST_FAILED,
  useProgramBuilder,
  type BuilderData,
} from './use-program-builder';

const summary = (id: string): SongSummary => ({
  id,
  title: `Title ${id}`,
  artist: null,
  bpm: null,
  tempo: null,
  slideCount: 1,
});

const opened = (songs: SongSummary[], songTotal: number): BuilderData => ({
  program: { id: 'p', title: 'Sunday', scheduledOn: null, items: [], lookOverride: null as never },
  songs,
  songTotal,
  themes: [],
  media: [],
});

/** Answers each read when the test says, in the order they were asked. */
function heldReads() {
  const answers: { resolve: (list: SongSummary[]) => void; reject: (error: Error) => void }[] = [];
  const read = vi.fn(
    () =>
      new Promise<SongSummary[]>((resolve, reject) => {
        answers.push({ resolve, reject });
      }),
  );
  return { read, answers };
}

afterEach(() => {
  vi.useRealTimers();
});

describe('the song list of a builder opened with its first songs', () => {
  it('reads the whole list a moment after it opens, or at once when the panel needs it', async () => {
    vi.useFakeTimers();
    const { read } = heldReads();
    renderHook(() => useProgramBuilder(opened([summary('a')], 3), read));
    await act(() => vi.advanceTimersByTimeAsync(SONG_LIST_AFTER_MS - 1));
    expect(read).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(read).toHaveBeenCalledTimes(1);

    const asked = heldReads();
    const { result } = renderHook(() => useProgramBuilder(opened([summary('a')], 3), asked.read));
    act(() => result.current.needAllSongs());
    expect(asked.read).toHaveBeenCalledTimes(1);
    // Unmounted before its moment, a builder reads nothing.
    const left = heldReads();
    renderHook(() => useProgramBuilder(opened([summary('a')], 3), left.read)).unmount();
    await act(() => vi.advanceTimersByTimeAsync(SONG_LIST_AFTER_MS * 2));
    expect(left.read).not.toHaveBeenCalled();
    expect(asked.read).toHaveBeenCalledTimes(1);
  });

  it('takes the whole list once it is read', async () => {
    const { read, answers } = heldReads();
    const { result } = renderHook(() => useProgramBuilder(opened([summary('a')], 3), read));
    expect(result.current.songTotal).toBe(3);
    act(() => result.current.needAllSongs());
    await waitFor(() => expect(answers).toHaveLength(1));
    act(() => answers[0]!.resolve(['a', 'b', 'c'].map(summary)));
    await waitFor(() => expect(result.current.songTotal).toBeNull());
    expect(result.current.songs.map((song) => song.id)).toEqual(['a', 'b', 'c']);
    expect(read).toHaveBeenCalledTimes(1);
  });

  it('reads the list again when a song was added while it was read, and keeps that song', async () => {
    const { read, answers } = heldReads();
    const { result } = renderHook(() => useProgramBuilder(opened([summary('a')], 2), read));
    act(() => result.current.needAllSongs());
    await waitFor(() => expect(answers).toHaveLength(1));
    act(() => result.current.addSongFirst({ ...summary('new') } as Song));
    // The answer asked before the new song does not hold it: it is not taken.
    act(() => answers[0]!.resolve(['a', 'b'].map(summary)));
    await waitFor(() => expect(answers).toHaveLength(2));
    expect(result.current.songs.map((song) => song.id)).toEqual(['new', 'a']);
    act(() => answers[1]!.resolve(['new', 'a', 'b'].map(summary)));
    await waitFor(() => expect(result.current.songTotal).toBeNull());
    expect(result.current.songs.map((song) => song.id)).toEqual(['new', 'a', 'b']);
  });

  it('tries again after a failed read, and says so when every try fails', async () => {
    vi.useFakeTimers();
    const { read, answers } = heldReads();
    const { result } = renderHook(() => useProgramBuilder(opened([summary('a')], 2), read));
    act(() => result.current.needAllSongs());
    for (let attempt = 0; attempt < 4; attempt += 1) {
      expect(answers).toHaveLength(attempt + 1);
      expect(result.current.error).toBe('');
      await act(async () => {
        answers[attempt]!.reject(new Error('bridge closed'));
        await vi.advanceTimersByTimeAsync(1_000);
      });
    }
    expect(answers).toHaveLength(4);
    expect(result.current.error).toBe(SONG_LIST_FAILED);
    expect(result.current.songs.map((song) => song.id)).toEqual(['a']);
    expect(result.current.songTotal).toBe(2);
  });
});
