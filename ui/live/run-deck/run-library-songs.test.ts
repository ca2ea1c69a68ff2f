// The run deck's "Add to program" library on a seeded real-SQLite library: its light
// rows, searched through the songs' index, list what the whole songs filtered in the
// page listed before (the same songs, in the same order), without any lyrics.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { songLyrics } from '../../app/bench/library-seed';
import { filterSongs } from '../../core/search/song-search';
import { createProgramFunctions } from '../../programs/server-functions/program-functions';
import { runLibrarySongsLeft } from './run-library-songs';

let t: TestRepositories;
let inProgram: Set<string>;

// Lyrics that hold the search's awkward cases: case, accents, LIKE's wildcards, quotes.
const ODD_LYRICS = [
  'Holy, HOLY, holy\n\nÉtoile du matin',
  '100% yours\nsnake_case line',
  'He said "amen"\nand left',
  'Straße der Gnade',
];

beforeEach(async () => {
  t = openTestRepositories();
  let state = 11;
  const random = () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
  const ids: string[] = [];
  for (let n = 0; n < 40; n += 1) {
    const lyrics = n < ODD_LYRICS.length ? ODD_LYRICS[n]! : songLyrics(random);
    const song = await t.repos.songs.create({
      title: n % 6 === 0 ? `Grace ${n}` : `Song ${n}`,
      artist: n % 4 === 0 ? 'The Mercy Band' : null,
      lyrics,
    });
    ids.push(song.id);
  }
  await t.repos.songs.delete(ids[5]!);
  const { id: programId } = await t.repos.programs.create({ title: 'Sunday', scheduledOn: null });
  for (const id of [ids[1]!, ids[12]!, ids[30]!])
    await t.repos.programs.addSong({ programId, songId: id });
  inProgram = new Set([ids[1]!, ids[12]!, ids[30]!]);
});
afterEach(() => t.close());

function runLibrary() {
  return createProgramFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
    invoke: () => Promise.reject(new Error('no host')),
    clickerTokens: { read: () => Promise.resolve(''), save: () => Promise.resolve() },
  }).getRunLibraryFn();
}

describe("the run deck's library", () => {
  it('lists every song light, in the order the whole songs came', async () => {
    const { songs } = await runLibrary();
    expect(songs.some((song) => 'lyrics' in song || 'audio' in song)).toBe(false);
    const whole = await t.repos.songs.listFull();
    expect(songs.map((song) => [song.id, song.title, song.slideCount, song.row])).toEqual(
      whole.map((song) => [song.id, song.title, song.slideCount, song.row]),
    );
    // A song made or saved during the run joins the list as read whole: with its row,
    // which the search's answer names.
    expect(songs.every((song) => Number.isInteger(song.row))).toBe(true);
  });

  it.each([
    '',
    'grace',
    'GRACE',
    'mercy band',
    'holy',
    'étoile',
    '100%',
    '_',
    '"amen"',
    'Verse 2',
    'a',
    'ß',
    '  Song 3  ',
    'no such words',
  ])('finds for %j the songs the whole-lyrics filter found', async (query) => {
    const { songs } = await runLibrary();
    const found = runLibrarySongsLeft(
      songs,
      inProgram,
      query,
      await t.repos.songs.searchRows(query),
    );
    const before = filterSongs(
      (await t.repos.songs.listFull()).filter((song) => !inProgram.has(song.id)),
      query,
    );
    expect(found.map((song) => song.id)).toEqual(before.map((song) => song.id));
  });
});
