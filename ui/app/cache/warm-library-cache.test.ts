// The warm library cache: one fill per page, all or nothing, and pages that
// filled a slot first keep it.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Song } from '../../library/songs/song-repository';
import {
  openTestRepositories,
  type TestRepositories,
} from '../repositories/testing/test-repositories';
import {
  getCachedMedia,
  getCachedPrograms,
  getCachedSongs,
  getCachedThemes,
  quickSearchSongs,
  resetWarmLibraryCacheForTests,
  setCachedSongs,
  warmLibraryCache,
  type WarmCacheSources,
} from './warm-library-cache';

function song(title: string, lyrics = '', artist: string | null = null): Song {
  return { title, lyrics, artist } as Song;
}

function fakeSources(fail?: 'media') {
  const sources = {
    programs: { listSummaries: vi.fn(() => Promise.resolve([{ id: 'p' }])) },
    songs: { list: vi.fn(() => Promise.resolve([song('A')])) },
    listThemeRecords: vi.fn(() => Promise.resolve([{ id: 'theme-void' }])),
    media: {
      list: vi.fn(() =>
        fail === 'media' ? Promise.reject('Media file not found.') : Promise.resolve([{ id: 'm' }]),
      ),
    },
  };
  return sources as typeof sources & WarmCacheSources;
}

beforeEach(() => resetWarmLibraryCacheForTests());
afterEach(() => resetWarmLibraryCacheForTests());

describe('warmLibraryCache', () => {
  it('starts one set of four reads for two calls, also after the first finished', async () => {
    const sources = fakeSources();
    const first = warmLibraryCache(sources);
    expect(warmLibraryCache(sources)).toBe(first);
    await first;
    await warmLibraryCache(sources);
    for (const read of [
      sources.programs.listSummaries,
      sources.songs.list,
      sources.listThemeRecords,
      sources.media.list,
    ])
      expect(read).toHaveBeenCalledTimes(1);
    expect(
      [getCachedPrograms(), getCachedSongs(), getCachedThemes(), getCachedMedia()].map(
        (slot) => slot?.length,
      ),
    ).toEqual([1, 1, 1, 1]);
  });

  it('leaves every slot empty when one read fails, and does not reject', async () => {
    await expect(warmLibraryCache(fakeSources('media'))).resolves.toBeUndefined();
    expect([getCachedPrograms(), getCachedSongs(), getCachedThemes(), getCachedMedia()]).toEqual([
      null,
      null,
      null,
      null,
    ]);
  });

  it('keeps a slot a page filled first', async () => {
    const mine = [song('Mine')];
    setCachedSongs(mine);
    await warmLibraryCache(fakeSources());
    expect(getCachedSongs()).toBe(mine);
    expect(getCachedMedia()).not.toBeNull();
  });
});

describe('warmLibraryCache over the real repositories', () => {
  let t: TestRepositories;
  beforeEach(() => {
    t = openTestRepositories();
  });
  afterEach(() => t.close());

  it('fills all four slots although one media file cannot be resolved', async () => {
    await t.repos.songs.create({ title: 'Song', lyrics: 'Words' });
    await t.repos.programs.create({ title: 'Sunday', scheduledOn: null });
    await t.repos.media.create({
      title: 'Lost',
      kind: 'image',
      relativePath: 'lost.png',
      mimeType: 'image/png',
    });

    await warmLibraryCache(t.repos);
    expect(getCachedSongs()?.map((s) => s.title)).toEqual(['Song']);
    expect(getCachedPrograms()?.map((p) => p.title)).toEqual(['Sunday']);
    expect(getCachedThemes()?.map((theme) => theme.id)).toEqual([
      'theme-mist',
      'theme-navy',
      'theme-void',
    ]);
    expect(getCachedMedia()).toMatchObject([{ title: 'Lost', slides: [] }]);
  });
});

describe('quickSearchSongs', () => {
  const many = Array.from({ length: 15 }, (_, index) => song(`Song ${index}`, 'la la'));

  it.each([
    ['no cached songs', null, 'grace', []],
    ['an empty slot', [], '', []],
    ['a query of spaces', many, '   ', many.slice(0, 12).map((s) => s.title)],
    [
      'capitals against mixed-case lyrics',
      [song('A', 'x'), song('B', 'Amazing GrAce')],
      'GRACE',
      ['B'],
    ],
    ['an artist', [song('A', 'x', 'The Band'), song('B', 'band')], 'the band', ['A']],
  ])('with %s', (_case, slot, query, titles) => {
    if (slot !== null) setCachedSongs(slot);
    expect(quickSearchSongs(query).map((s) => s.title)).toEqual(titles);
  });

  it('stops at the limit', () => {
    setCachedSongs(many);
    expect(quickSearchSongs('la', 3).map((s) => s.title)).toEqual(['Song 0', 'Song 1', 'Song 2']);
  });
});
