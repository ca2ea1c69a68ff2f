// @vitest-environment jsdom
// The search index's answers as the songs page, the builder's library panel and
// the run deck's sheet take them: each counts only for the needle it was asked for.
import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import type { SongRepository, SongRowMatches } from '../song-repository';
import { useLyricHits } from './use-lyric-hits';

let t: TestRepositories;
let harvestId = '';
let rows: Record<'harbour' | 'harvest', number | undefined>;
beforeEach(async () => {
  t = openTestRepositories();
  const harbour = await t.repos.songs.create({ title: 'One', lyrics: 'a quiet harbour' });
  const harvest = await t.repos.songs.create({ title: 'Two', lyrics: 'the harvest home' });
  harvestId = harvest.id;
  rows = { harbour: harbour.row, harvest: harvest.row };
});
afterEach(() => {
  t.close();
});

/** The library's search, each answer read at once but handed over only when let go. */
function heldSearch(songs: SongRepository) {
  const waiting = new Map<string, () => void>();
  const search: Pick<SongRepository, 'searchRows'> = {
    async searchRows(query) {
      const answer = await songs.searchRows(query);
      await new Promise<void>((resolve) => waiting.set(query, resolve));
      return answer;
    },
  };
  const release = async (query: string) => {
    await waitFor(() => expect(waiting.has(query)).toBe(true));
    const resolve = waiting.get(query);
    waiting.delete(query);
    await act(() => {
      resolve?.();
      return Promise.resolve();
    });
  };
  return { search, release };
}

const found = (matches: SongRowMatches | null) =>
  matches === null
    ? null
    : (['harbour', 'harvest'] as const).filter((key) => matches.hasRow(rows[key]));

describe('useLyricHits', () => {
  it('draws no earlier key whose answer comes after a later one', async () => {
    const held = heldSearch(t.repos.songs);
    const { result, rerender } = renderHook(({ needle }) => useLyricHits(held.search, needle, 1), {
      initialProps: { needle: 'har' },
    });
    rerender({ needle: 'harv' });
    await held.release('harv');
    expect(found(result.current)).toEqual(['harvest']);
    // The slower answer for "har" (both songs) arrives last and is dropped.
    await held.release('har');
    expect(found(result.current)).toEqual(['harvest']);

    // Nor does an answer shown before come back under a key typed since.
    rerender({ needle: 'harb' });
    expect(result.current).toBeNull();
    await held.release('harb');
    expect(found(result.current)).toEqual(['harbour']);
  });

  it('asks again when the library changes, and asks nothing for a blank needle', async () => {
    const held = heldSearch(t.repos.songs);
    const { result, rerender } = renderHook(
      ({ needle, version }) => useLyricHits(held.search, needle, version),
      { initialProps: { needle: 'harbour', version: 1 } },
    );
    await held.release('harbour');
    expect(found(result.current)).toEqual(['harbour']);
    await t.repos.songs.update(harvestId, { lyrics: 'harbour lights' });
    rerender({ needle: 'harbour', version: 2 });
    await held.release('harbour');
    expect(found(result.current)).toEqual(['harbour', 'harvest']);
    rerender({ needle: '', version: 2 });
    expect(result.current).toBeNull();
  });
});
