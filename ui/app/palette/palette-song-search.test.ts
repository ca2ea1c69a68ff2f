// The palette's songs when the warm cache holds them without lyrics: the search
// index brings the lyric matches and their slide counts.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { resetWarmLibraryCacheForTests, setCachedSongs } from '../cache/warm-library-cache';
import {
  openTestRepositories,
  type TestRepositories,
} from '../repositories/testing/test-repositories';
import { paletteList } from './palette-items';
import { indexedSongSearch } from './use-song-hits';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
  resetWarmLibraryCacheForTests();
});
afterEach(() => {
  resetWarmLibraryCacheForTests();
  t.close();
});

describe('palette songs through the search index', () => {
  it('finds a song by a lyric line and gives its slide count, which the light cache cannot', async () => {
    await t.repos.songs.create({
      title: 'Evening',
      lyrics: 'the sun will SET tonight\n\nverse two',
    });
    await t.repos.songs.create({ title: 'Sunset Hymn', artist: 'Choir', lyrics: 'la' });
    await t.repos.songs.create({ title: 'Unrelated', lyrics: 'nothing here' });
    setCachedSongs(await t.repos.songs.list());

    const rows = (indexed: Parameters<typeof paletteList>[2]) =>
      paletteList('set', [], indexed)
        .filter((row) => row.id.startsWith('song-'))
        .map(({ label, hint }) => ({ label, hint }));
    // The cache alone matches titles and artists only, and knows no slide count.
    expect(rows([])).toEqual([{ label: 'Sunset Hymn', hint: 'Choir' }]);

    const indexed = await indexedSongSearch(t.repos.songs)('set', 8);
    expect(rows(indexed)).toEqual([
      { label: 'Sunset Hymn', hint: 'Choir' },
      { label: 'Evening', hint: '2 slides' },
    ]);
  });

  it('keeps the library order and the limit, and answers nothing for a blank query', async () => {
    for (let n = 0; n < 11; n += 1)
      await t.repos.songs.create({ title: `Psalm ${n}`, lyrics: `grace ${n}` });
    const listed = await t.repos.songs.list();
    setCachedSongs(listed);
    const search = indexedSongSearch(t.repos.songs);
    const found = await search('grace', 8);
    expect(found.map((song) => song.title)).toEqual(listed.slice(0, 8).map((song) => song.title));
    expect(await search('   ', 8)).toEqual([]);
  });

  // The palette picks the cache's songs by their rows, whether few or most of the
  // library match.
  it.each([
    ['few', 'none'],
    ['most', 'grace'],
  ])(
    'picks the matching songs in library order when %s of the library match',
    async (_, lyrics) => {
      const matching: string[] = [];
      for (let n = 0; n < 30; n += 1) {
        const title = `Song ${n}`;
        const matches = n % 5 === 0 || lyrics === 'grace';
        await t.repos.songs.create({ title, lyrics: matches ? `grace ${n}` : 'none' });
        if (matches) matching.push(title);
      }
      const listed = await t.repos.songs.list();
      setCachedSongs(listed);
      const found = await indexedSongSearch(t.repos.songs)('grace', 4);
      const expected = listed.filter((song) => matching.includes(song.title)).slice(0, 4);
      expect(expected).toHaveLength(4);
      expect(found.map((song) => song.title)).toEqual(expected.map((song) => song.title));
    },
  );
});
