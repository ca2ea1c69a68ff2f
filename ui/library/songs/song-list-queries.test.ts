// The songs repository's whole-library reads (the light list, the rows read
// whole, the search index) against what the page got before they existed:
// every song read one by one, and the search run over every lyric in memory.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { filterSongs } from '../../core/search/song-search';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import type { Song } from './song-repository';
import { fillMissingSearchGrams } from './search-grams';
import { NONE_STALE, searchSets } from './testing/search-sets';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
  seedLibrary(t);
});
afterEach(() => {
  t.close();
});

const THEME_ID = '0f1e2d3c-4b5a-4697-8a7b-6c5d4e3f2a1b';
const GONE_THEME_ID = '1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d';
const WORDS = [
  'grace',
  'Mercy',
  'light',
  'ÉTOILE',
  'river',
  'once was',
  '100%',
  'a_b',
  'say "amen"',
  'amen',
];

/** Songs with every theme case, deleted rows, and lyrics that hold the search cases. */
function seedLibrary({ db }: TestRepositories) {
  db.sqlite
    .prepare(
      `INSERT INTO themes (id, title, background, effect, text_case, created_at, updated_at)
       VALUES (?, 'Navy', 'navy', 'karaoke', 'uppercase', 'x', 'x')`,
    )
    .run(THEME_ID);
  const insert = db.sqlite.prepare(
    `INSERT INTO songs (id, title, artist, lyrics, theme_id, tempo, bpm, audio, created_at, updated_at, deleted_at)
     VALUES (@id, @title, @artist, @lyrics, @theme, @tempo, @bpm, @audio, @at, @at, @deleted)`,
  );
  for (let n = 0; n < 60; n += 1) {
    const word = WORDS[n % WORDS.length] ?? '';
    insert.run({
      id: crypto.randomUUID(),
      title: n % 7 === 0 ? `Song of ${word}` : `Hymn ${n}`,
      artist: n % 5 === 0 ? null : n % 5 === 1 ? `Band ${WORDS[(n + 3) % WORDS.length]}` : 'Choir',
      lyrics: `[Verse]\nLine ${n} with ${word}\nsecond line\n\n[Chorus]\nrefrain ${n}`,
      theme: [null, THEME_ID, GONE_THEME_ID, 'theme-void'][n % 4],
      tempo: n % 3 === 0 ? null : 60 + n,
      bpm: n % 4 === 0 ? null : 70 + n,
      audio: n % 6 === 0 ? JSON.stringify({ enabled: true, mediaId: crypto.randomUUID() }) : null,
      at: `2026-01-${String(1 + (n % 28)).padStart(2, '0')}T00:00:${String(n).padStart(2, '0')}.000Z`,
      deleted: n % 11 === 0 ? '2026-02-01T00:00:00.000Z' : null,
    });
  }
}

/** The list as it was read before: the live ids newest first, each song read alone. */
async function songsOneByOne(): Promise<Song[]> {
  const ids = t.db.sqlite
    .prepare('SELECT id FROM songs WHERE deleted_at IS NULL ORDER BY created_at DESC')
    .pluck()
    .all() as string[];
  const songs: Song[] = [];
  for (const id of ids) {
    const song = await t.repos.songs.get(id);
    if (song !== null) songs.push(song);
  }
  return songs;
}

/** What the light list holds of a song. */
function listed({ id, title, artist, bpm, tempo, createdAt, row }: Song) {
  return { id, title, artist, bpm, tempo, createdAt, row };
}

describe('the whole-library song reads', () => {
  it('list, listFull and getMany answer what reading every song alone answered', async () => {
    const before = await songsOneByOne();
    expect(before.length).toBeGreaterThan(40);
    expect(await t.repos.songs.listFull()).toEqual(before);
    expect(await t.repos.songs.list()).toEqual(before.map(listed));

    const some = [before[3], before[0], before[17]].map((song) => song?.id ?? '');
    const deleted = t.db.sqlite
      .prepare('SELECT id FROM songs WHERE deleted_at IS NOT NULL LIMIT 1')
      .pluck()
      .get() as string;
    const read = await t.repos.songs.getMany([...some, deleted, crypto.randomUUID()]);
    expect(new Map(read.map((song) => [song.id, song]))).toEqual(
      new Map(before.filter((song) => some.includes(song.id)).map((song) => [song.id, song])),
    );
    expect(await t.repos.songs.getMany([])).toEqual([]);
  });

  it.each([
    ['nothing', 0],
    ['one song', 1],
    ['a screenful', 12],
    ['more than the library holds', 500],
  ])(
    'listHead of %s answers the first songs of the list whole, with counts over all',
    async (_case, limit) => {
      const before = await songsOneByOne();
      expect(await t.repos.songs.listHead(limit)).toEqual({
        songs: before.slice(0, limit),
        total: before.length,
        withoutTempo: before.filter((song) => song.tempo === null && song.bpm === null).length,
      });
    },
  );

  it('keeps texts, numbers and songs of one millisecond as the rows hold them', async () => {
    const insert = t.db.sqlite.prepare(
      `INSERT INTO songs (id, title, artist, lyrics, tempo, bpm, created_at, updated_at)
       VALUES (?, ?, ?, 'la', ?, ?, '2027-01-01T00:00:00.000Z', 'x')`,
    );
    const ids = ['c', 'a', 'b'].map((letter) => `${letter}${crypto.randomUUID()}`);
    insert.run(ids[0], 'Tab\tand "quotes" \\ back', 'Ünïcödé 🎵', 72.5, null);
    insert.run(ids[1], 'Line\nbreak', '', null, 0);
    insert.run(ids[2], '', null, 1e15, -3);
    const list = await t.repos.songs.list();
    // Songs of one moment come in id order, and the first screenful is the list's head.
    expect(list.slice(0, 3).map((song) => song.id)).toEqual([...ids].sort());
    expect((await t.repos.songs.listHead(3)).songs.map(listed)).toEqual(list.slice(0, 3));
    expect(list.slice(0, 3)).toEqual(
      [...ids].sort().map((id) => {
        const song = t.db.sqlite
          .prepare(
            'SELECT id, title, artist, tempo, bpm, created_at, rowid FROM songs WHERE id = ?',
          )
          .get(id) as Record<string, unknown>;
        return {
          id,
          title: song.title,
          artist: song.artist,
          tempo: song.tempo,
          bpm: song.bpm,
          createdAt: song.created_at,
          row: song.rowid,
        };
      }),
    );
  });

  it('reads the library in a fixed number of statements, however many songs it holds', async () => {
    const select = vi.spyOn(t.db.database, 'select');
    await t.repos.songs.list();
    expect(select).toHaveBeenCalledTimes(1);
    select.mockClear();
    await t.repos.songs.listHead(1_000);
    expect(select).toHaveBeenCalledTimes(3);
    select.mockClear();
    await t.repos.songs.getMany((await t.repos.songs.list()).map((song) => song.id));
    expect(select).toHaveBeenCalledTimes(3);
  });
});

describe('songs.search', () => {
  const matchedBefore = async (query: string) =>
    new Set(filterSongs(await songsOneByOne(), query).map((song) => song.id));

  it.each([
    ['a title word', 'grace'],
    ['any case', 'MERCY'],
    ['a lyric phrase across a space', 'once was'],
    ['an artist', 'band river'],
    ['blanks around the words', '  light  '],
    ['letters beyond ASCII in another case', 'étoile'],
    ['a per cent sign', '100%'],
    ['an underscore', 'a_b'],
    ['double quotes', '"amen"'],
    ['one letter, shorter than the index reads', 'y'],
    ['two letters', 'ra'],
    ['a number inside a word', 'n 3'],
    ['nothing in the library', 'no such words'],
  ])('finds by %s what the in-memory search found', async (_case, query) => {
    const before = await matchedBefore(query);
    expect(before.size > 0).toBe(query !== 'no such words');
    expect(await t.repos.songs.search(query)).toEqual(before);
  });

  it('answers null for a blank query, which every song matches', async () => {
    expect(await t.repos.songs.search('   ')).toBeNull();
  });

  it('follows every write: creates, edits, deletes and upserts from another computer', async () => {
    const created = await t.repos.songs.create({ title: 'Fresh', lyrics: 'zephyr wind' });
    expect(await t.repos.songs.search('zephyr')).toEqual(new Set([created.id]));

    await t.repos.songs.update(created.id, { lyrics: 'quiet harbour' });
    expect(await t.repos.songs.search('zephyr')).toEqual(new Set());
    expect(await t.repos.songs.search('harbour')).toEqual(new Set([created.id]));

    // A synced row arrives as an insert that updates the row it meets.
    t.db.sqlite
      .prepare(
        `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES (?, 'Fresh', 'northern lights', 'x', 'x')
         ON CONFLICT(id) DO UPDATE SET lyrics = excluded.lyrics`,
      )
      .run(created.id);
    expect(await t.repos.songs.search('harbour')).toEqual(new Set());
    expect(await t.repos.songs.search('northern')).toEqual(new Set([created.id]));

    await t.repos.songs.delete(created.id);
    expect(await t.repos.songs.search('northern')).toEqual(new Set());
    t.db.sqlite.prepare('DELETE FROM songs WHERE id = ?').run(created.id);
    expect(
      t.db.sqlite
        .prepare(`SELECT COUNT(*) FROM songs_fts WHERE songs_fts MATCH '"northern"'`)
        .pluck()
        .get(),
    ).toBe(0);
    expect(await t.repos.songs.search('grace')).toEqual(await matchedBefore('grace'));
  });
});

describe.each([
  ['filled', 'filled'],
  ['missing, as every writer but the repository leaves them', 'missing'],
  ['filled, made stale by new texts, then filled again', 'refilled'],
])('songs.searchRows with the search sets %s', (_state, state) => {
  /** The search as the page asked it before: every matching id, a row each. */
  function idsMatchedBefore(query: string): Set<string> {
    const needle = query.trim().toLowerCase();
    const rows =
      [...needle].length >= 3
        ? t.db.sqlite
            .prepare(
              `SELECT id FROM songs WHERE deleted_at IS NULL
                 AND +rowid IN (SELECT rowid FROM songs_fts WHERE songs_fts MATCH ?)`,
            )
            .pluck()
            .all(`"${needle.replaceAll('"', '""')}"`)
        : t.db.sqlite
            .prepare(
              `SELECT id FROM songs WHERE deleted_at IS NULL AND (instr(lower(title), $n) > 0
               OR instr(lower(coalesce(artist, '')), $n) > 0 OR instr(lower(lyrics), $n) > 0)`,
            )
            .pluck()
            .all({ n: needle });
    return new Set(rows as string[]);
  }

  beforeEach(async () => {
    // Pairs that stand only across a texts' boundary or a line break, a deleted
    // song that alone holds a pair, and a Kelvin sign, which LIKE does not fold.
    const insert = t.db.sqlite.prepare(
      `INSERT INTO songs (id, title, artist, lyrics, created_at, updated_at, deleted_at)
       VALUES (?, ?, ?, ?, 'x', 'x', ?)`,
    );
    insert.run(crypto.randomUUID(), 'Jazz', 'Quartet', 'fizz\nquiz refrain', null);
    insert.run(crypto.randomUUID(), 'Ox', 'Vq', 'jw refrain', '2026-02-01T00:00:00.000Z');
    insert.run(crypto.randomUUID(), '\u212Aelvin', null, 'refrain of 7', null);
    if (state === 'missing') return;
    await fillMissingSearchGrams(t.db.database);
    if (state === 'refilled') {
      // New texts on every song: sets kept from before would answer for the old ones.
      t.db.sqlite.exec(`UPDATE songs SET title = title || ' qx',
        artist = CASE WHEN artist IS NULL THEN 'Zed 7' ELSE NULL END,
        lyrics = replace(replace(lyrics, 'li', 'l i'), 'y', '')`);
      await fillMissingSearchGrams(t.db.database);
    }
    expect(searchSets(t.db.sqlite)).toEqual(NONE_STALE);
  });

  it.each([
    ['one letter', 'y'],
    ['one letter in every song', 'E'],
    ['one letter beyond ASCII, whose capital SQLite does not fold', 'é'],
    ['a Kelvin sign, which lower-cases to a letter', '\u212A'],
    ['a digit', '7'],
    ['two digits', '10'],
    ['a letter and a digit', 'n1'],
    ['two letters', 'ra'],
    ['two capitals', 'RA'],
    ['two letters in every song', 'li'],
    ['two letters only across a line break', 'es'],
    ['two letters only across a title and its artist', 'zq'],
    ['two letters a deleted song alone holds', 'jw'],
    ['two letters written into every song', 'qx'],
    ['a letter and a space', 'n '],
    ['a letter and a letter beyond ASCII', 'lé'],
    ['a per cent sign, a wildcard to LIKE', '%'],
    ['an underscore, another', '_'],
    ['two wildcards', '%_'],
    ['a backslash', '\\'],
    ['a trigram', 'gra'],
    ['a word in every song', 'REFRAIN'],
    ['a phrase across a space', 'once was'],
    ['double quotes', '"amen"'],
    ['FTS operators', 'grace OR mercy'],
    ['an FTS prefix and column filter', 'lyrics: ref*'],
    ['a leading minus and a caret', '-^line'],
    ['accents in another case', 'étoile'],
    ['an artist only', 'band river'],
    ['an artist most songs have', 'choir'],
    ['a title and a number', 'hymn 1'],
    ['nothing in the library', 'no such words'],
  ])('matches for %s, song by song, what the old search matched', async (_case, query) => {
    const before = idsMatchedBefore(query);
    // The older search answers the same ids, a row each.
    expect(await t.repos.songs.search(query)).toEqual(before);
    // And the answer by rows, for the live songs a list holds.
    const rows = await t.repos.songs.searchRows(query);
    expect(rows).not.toBeNull();
    const live = t.db.sqlite
      .prepare('SELECT id, rowid AS row FROM songs WHERE deleted_at IS NULL')
      .all() as { id: string; row: number }[];
    expect(live.filter((song) => rows?.hasRow(song.row)).map((song) => song.id)).toEqual(
      live.filter((song) => before.has(song.id)).map((song) => song.id),
    );
  });

  it('answers null for a blank query and no song for damaged text', async () => {
    expect(await t.repos.songs.searchRows('  ')).toBeNull();
    vi.spyOn(t.db.database, 'select').mockResolvedValueOnce([{ rows: 'x,,1e999' }]);
    const damaged = await t.repos.songs.searchRows('refrain');
    expect([0, 1, 2, undefined].some((row) => damaged?.hasRow(row))).toBe(false);
    vi.spyOn(t.db.database, 'select').mockResolvedValueOnce([{ rows: '3,9007199254740991,-1' }]);
    const far = await t.repos.songs.searchRows('refrain');
    expect([3, 9007199254740991, -1, 4].map((row) => far?.hasRow(row))).toEqual([
      true,
      true,
      false,
      false,
    ]);
  });
});
