// The program reads that serve whole lists (the programs list's pacing, a program with
// its setlist) on a seeded library with removed songs, decks, media and entries: the
// same answer as reading one row at a time, in a fixed number of statements however
// large the library is; and a change to a setlist answers what a fresh read would
// find without reading the program a second time.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { createDesktopRepositories } from '../../app/repositories';
import type { DesktopDatabase, SqlRow, SqlValue } from '../../core/db';
import { textOf } from '../../core/db/repository-context';
import { programPacing, type ProgramPacing } from '../../library/look-override/pacing';
import { slideDeckItem } from '../../library/slides/slide-functions';
import { scenes } from '../../library/slides/testing/scenes';
import { cueFromMedia, cueFromSong } from '../../library/cues/cue';
import { songLyrics } from '../../app/bench/library-seed';
import { countLyricSlides } from '../../library/lyrics/slide-split';
import { filterSongs } from '../../core/search/song-search';
import { upsertSyncedRow } from '../../sync/run/synced-row';
import { upsertWebSong } from '../../sync/web-library/web-row-upserts';
import { listDesktopProgramsPacing } from '../server-functions/programs-pacing';
import { fillMissingSlideCounts, slideCountOf } from '../../library/songs/slide-counts';
import { createProgramFunctions } from '../server-functions/program-functions';
import { librarySongMatches } from '../builder/builder-model';
import type { OwnedProgram } from './program-records';
import type { ProgramsRepository } from './programs-repository';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
});
afterEach(() => t.close());

/** A small library with something of every kind a setlist can lose. */
async function seed(programCount: number): Promise<string[]> {
  let state = 7;
  const random = () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
  const songIds: string[] = [];
  for (let i = 0; i < 60; i += 1) {
    const tempo = i % 5 === 0 ? null : 60 + i;
    const bpm = i % 7 === 0 ? 100 : null;
    const song = await t.repos.songs.create({
      title: `Song ${i}`,
      lyrics: i % 9 === 0 ? 'One line only' : songLyrics(random),
      tempo,
      bpm,
      themeId: ['theme-void', 'theme-navy', 'theme-mist', null][i % 4],
    });
    songIds.push(song.id);
  }
  t.files.add('pictures/one.png');
  const picture = await t.repos.media.create({
    title: 'Picture',
    kind: 'image',
    relativePath: 'pictures/one.png',
    mimeType: 'image/png',
  });
  const lostPicture = await t.repos.media.create({
    title: 'Lost picture',
    kind: 'image',
    relativePath: 'pictures/gone.png',
    mimeType: null,
  });
  const deck = await t.repos.slides.create({ title: 'Deck', scenes: scenes(2) });
  const lostDeck = await t.repos.slides.create({ title: 'Lost deck', scenes: scenes(1) });

  const programIds: string[] = [];
  for (let p = 0; p < programCount; p += 1) {
    const { id } = await t.repos.programs.create({ title: `Program ${p}`, scheduledOn: null });
    programIds.push(id);
    for (let e = 0; e < p % 9; e += 1) {
      await t.repos.programs.addSong({ programId: id, songId: songIds[(p * 7 + e * 3) % 60]! });
    }
    if (p % 3 === 0) await t.repos.programs.addMedia({ programId: id, mediaId: picture.id });
    if (p % 4 === 1) await t.repos.programs.addMedia({ programId: id, mediaId: lostPicture.id });
    if (p % 5 === 2) await t.repos.programs.addSlideDeck({ programId: id, slideDeckId: deck.id });
    if (p % 6 === 3)
      await t.repos.programs.addSlideDeck({ programId: id, slideDeckId: lostDeck.id, index: 0 });
    const owned = await t.repos.programs.getOwned(id);
    if (p % 4 === 2 && owned!.items.length > 1)
      await t.repos.programs.removeEntry(id, owned!.items[1]!.entryId);
    if (p % 5 === 4) {
      await t.repos.programs.updateLookOverride(id, {
        enabled: p % 10 === 4,
        themeId: 'theme-navy',
        fontSize: null,
        customFontPx: null,
        tempoOverride: 140,
        textCase: null,
        fontWeight: null,
        fontFamily: null,
      });
    }
  }
  // Gone after they were put in setlists: read as absent everywhere.
  for (const index of [3, 10, 21]) await t.repos.songs.delete(songIds[index]!);
  await t.repos.media.delete(lostPicture.id);
  await t.repos.slides.delete(lostDeck.id);
  await t.repos.programs.delete(programIds[5]!);
  // An entry whose song row never existed (a sync from another computer cut short).
  t.db.sqlite.pragma('foreign_keys = OFF');
  t.db.sqlite
    .prepare(
      `INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at)
       VALUES ('entry-nowhere', ?, 99, 'song-nowhere', 'c', 'u')`,
    )
    .run(programIds[1]);
  t.db.sqlite.pragma('foreign_keys = ON');
  return programIds;
}

/** The pacing read one program at a time, as the list used to. */
async function pacingProgramByProgram(db: DesktopDatabase): Promise<ProgramPacing[]> {
  const answer: ProgramPacing[] = [];
  const programs = await db.select(
    'SELECT id, tempo_override, override_enabled FROM programs WHERE deleted_at IS NULL',
  );
  for (const program of programs) {
    const songs = await db.select(
      `SELECT s.lyrics AS lyrics, s.tempo AS tempo, s.bpm AS bpm FROM program_entries e
       JOIN songs s ON s.id = e.song_id AND s.deleted_at IS NULL
       WHERE e.program_id = $1 AND e.deleted_at IS NULL AND e.song_id IS NOT NULL
       ORDER BY e.position ASC, e.rowid ASC`,
      [textOf(program.id)],
    );
    answer.push(
      programPacing({
        programId: textOf(program.id),
        tempoOverride: program.tempo_override,
        overrideEnabled: program.override_enabled,
        songs: songs.map((song) => ({
          lyrics: textOf(song.lyrics),
          tempo: song.tempo,
          bpm: song.bpm,
        })),
      }),
    );
  }
  return answer;
}

/** A program's items as reading each entry through the single-row reads finds them. */
async function itemsEntryByEntry(programId: string) {
  const entries = await t.db.database.select(
    `SELECT id, song_id, slide_deck_id, media_id FROM program_entries
     WHERE program_id = $1 AND deleted_at IS NULL ORDER BY position ASC, rowid ASC`,
    [programId],
  );
  const items = [];
  for (const entry of entries) {
    const entryId = textOf(entry.id);
    if (entry.song_id !== null) {
      const song = await t.repos.songs.get(textOf(entry.song_id));
      if (song !== null) items.push({ entryId, song, deckTitle: null, cue: cueFromSong(song) });
    } else if (entry.slide_deck_id !== null) {
      const deck = await t.repos.slides.get(textOf(entry.slide_deck_id));
      if (deck !== null) {
        const cue = cueFromMedia({ ...deck, kind: 'slides', slides: [] });
        items.push({ entryId, song: null, deckTitle: deck.title, cue });
      }
    } else if (entry.media_id !== null) {
      const item = await t.repos.media.get(textOf(entry.media_id));
      if (item !== null)
        items.push({ entryId, song: null, deckTitle: null, cue: cueFromMedia(item) });
    }
  }
  return items;
}

/** A database handle that counts the statements sent through it and keeps their answers. */
function counting(db: DesktopDatabase): {
  db: DesktopDatabase;
  statements: () => number;
  /** The text of every statement, in the order sent. */
  queries: string[];
  answered: Record<string, unknown>[];
} {
  const queries: string[] = [];
  const answered: Record<string, unknown>[] = [];
  return {
    db: {
      select: async <Row extends SqlRow = SqlRow>(query: string, values?: readonly SqlValue[]) => {
        queries.push(query);
        const rows = await db.select<Row>(query, values);
        answered.push(...rows);
        return rows;
      },
      execute: (query, values) => {
        queries.push(query);
        return db.execute(query, values);
      },
    },
    statements: () => queries.length,
    queries,
    answered,
  };
}

/** The desktop repositories over `db`, with no host behind them for media files. */
function repositoriesOver(db: DesktopDatabase) {
  return createDesktopRepositories({
    database: db,
    mediaOrigin: 'http://localhost:17891',
    resolveMediaPath: () => Promise.reject('Media file not found.'),
    writeSlideImage: () => Promise.reject(new Error('unused')),
  });
}

// Lyrics whose slides are easy to miscount: CR LF line ends, a lone CR, blank-only
// lines (which split nothing), a block longer than one slide, header lines of every
// form, a header with nothing under it, a blank bracket line (a lyric line), and
// no-break spaces.
const TRICKY_LYRICS = [
  'Verse 1:\r\nOne\r\nTwo\r\n\r\nChorus:\r\nSing\r\n\r\n\r\nThree',
  'Lone\rreturn\nstays one line',
  'a\n \nb\n\t\nc\n\n\n\nd',
  '[Bridge]\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13',
  'Chorus:\n\nVerse 2 (soft):\nOnly line',
  '[ ]\nline\n\nPre-Chorus 2\nx',
  '\u00a0\n\u00a0\nx\n\n\u00a0',
  'Outro',
];

/** The seeded library plus songs of tricky lyrics, written by every writer of songs. */
async function seedTricky(): Promise<string[]> {
  const programIds = await seed(12);
  const db = t.db.database;
  const ids: string[] = [];
  for (const [at, lyrics] of TRICKY_LYRICS.entries()) {
    const id = `0f1e2d3c-4b5a-4697-8a7b-6c5d4e3f2a${String(at).padStart(2, '0')}`;
    if (at % 4 === 0) ids.push((await t.repos.songs.create({ title: `T${at}`, lyrics })).id);
    else if (at % 4 === 1) {
      await upsertWebSong(db, id, { title: `T${at}`, lyrics });
      ids.push(id);
    } else if (at % 4 === 2) {
      // A sync pull writes lyrics alone: a new song, and new lyrics for a counted one.
      await upsertSyncedRow(
        db,
        'songs',
        id,
        { title: `T${at}`, lyrics, created_at: 'c', updated_at: 'u' },
        { syncVersion: 1, originDeviceId: null, dirty: false },
      );
      ids.push(id);
    } else {
      const song = await t.repos.songs.create({ title: `T${at}`, lyrics: 'Counted\n\nTwice' });
      await upsertSyncedRow(
        db,
        'songs',
        song.id,
        { lyrics },
        { syncVersion: 2, originDeviceId: null, dirty: false },
      );
      ids.push(song.id);
    }
  }
  for (const [at, programId] of programIds.entries()) {
    if (at === 5) continue; // deleted by the seed
    for (const songId of [ids[at % ids.length]!, ids[(at + 3) % ids.length]!])
      await t.repos.programs.addSong({ programId, songId });
  }
  return ids;
}

// The pacing read as the page summed it before SQLite did: each program with its song
// entries as JSON, ordered and summed here.
const PACING_ENTRIES_SQL = `SELECT p.id, p.tempo_override, p.override_enabled,
           (SELECT json_group_array(json_array(e.position, e.rowid, s.lyric_slides,
                     CASE WHEN s.lyric_slides IS NULL THEN s.lyrics END,
                     CASE typeof(s.tempo) WHEN 'blob' THEN NULL ELSE s.tempo END,
                     CASE typeof(s.bpm) WHEN 'blob' THEN NULL ELSE s.bpm END))
              FROM program_entries e JOIN songs s ON s.id = e.song_id AND s.deleted_at IS NULL
              WHERE e.program_id = p.id AND e.deleted_at IS NULL) AS songs
         FROM programs p WHERE p.deleted_at IS NULL`;

async function pacingSummedInPage(db: DesktopDatabase): Promise<ProgramPacing[]> {
  const [programs] = await Promise.all([db.select(PACING_ENTRIES_SQL), fillMissingSlideCounts(db)]);
  return programs.map((program) => {
    const cells = JSON.parse(textOf(program.songs) || '[]') as unknown[][];
    cells.sort((a, b) => Number(a[0]) - Number(b[0]) || Number(a[1]) - Number(b[1]));
    return programPacing({
      programId: textOf(program.id),
      tempoOverride: program.tempo_override,
      overrideEnabled: program.override_enabled,
      songs: cells.map(([, , slides, lyrics, tempo, bpm]) => ({
        slides: slideCountOf(slides, lyrics),
        tempo,
        bpm,
      })),
    });
  });
}

const byId = (paces: ProgramPacing[]) =>
  [...paces].sort((a, b) => (a.programId < b.programId ? -1 : 1));

/** Lyrics that split into exactly `count` slides. */
const lyricsOf = (count: number) =>
  count === 0 ? 'Chorus:' : Array.from({ length: count }, (_, i) => `Line ${i + 1}`).join('\n\n');

type StoredValue = number | string | Buffer | null;
interface PacedSong {
  slides: number;
  tempo?: StoredValue;
  bpm?: StoredValue;
  /** Its count cleared, as a sync pull that wrote new lyrics leaves it. */
  uncounted?: boolean;
  /** Deleted from the library after it was put in the setlist. */
  deleted?: boolean;
  /** Its entry taken out of the setlist. */
  removed?: boolean;
}
interface PacedProgram {
  enabled?: StoredValue;
  override?: StoredValue;
  songs: PacedSong[];
  /** An entry whose song row never existed. */
  missingSong?: boolean;
}

// Programs that exercise each rule of the estimate: the override on and off, tempo
// against BPM, unreadable values of every stored kind, the default tempo, the rounding,
// and the songs that do not count or are not counted yet.
const PACED_PROGRAMS: [string, PacedProgram][] = [
  ['no songs', { songs: [] }],
  ['only a song without slides', { songs: [{ slides: 0, tempo: 120 }] }],
  ['tempo before BPM', { songs: [{ slides: 60, tempo: 60, bpm: 120 }] }],
  ['BPM when the tempo is unreadable', { songs: [{ slides: 60, tempo: 301, bpm: 60 }] }],
  ['the default tempo, counted as timeless', { songs: [{ slides: 90 }, { slides: 90, bpm: 29 }] }],
  ['the override while on', { override: 30, songs: [{ slides: 60, tempo: 120 }, { slides: 30 }] }],
  ['the override while off', { enabled: 0, override: 30, songs: [{ slides: 60, tempo: 120 }] }],
  ['an unreadable override', { override: 0, songs: [{ slides: 120, tempo: 60 }] }],
  ['an override outside the range', { override: 301, songs: [{ slides: 120, bpm: 60 }] }],
  ['an override with a fraction', { override: 120.5, songs: [{ slides: 120, tempo: 60 }] }],
  ['an override as spaced text', { override: '\u00a0120', songs: [{ slides: 120, tempo: 60 }] }],
  ['an override as other text', { override: 'fast', songs: [{ slides: 120, tempo: 60 }] }],
  ['an override stored as bytes', { override: Buffer.from([1]), songs: [{ slides: 90 }] }],
  ['an override switched on as text', { enabled: 'on', override: 30, songs: [{ slides: 60 }] }],
  [
    'the range ends',
    {
      songs: [
        { slides: 30, tempo: 30 },
        { slides: 300, tempo: 300 },
        { slides: 10, tempo: 29 },
      ],
    },
  ],
  [
    'tempos of every unreadable kind',
    {
      songs: [
        { slides: 10, tempo: 120.5, bpm: -5 },
        { slides: 10, tempo: 'slow', bpm: 0 },
        { slides: 10, tempo: Buffer.from([120]), bpm: Buffer.from([1]) },
      ],
    },
  ],
  ['a tempo as spaced text', { songs: [{ slides: 60, tempo: '120\u2003' }, { slides: 5 }] }],
  ['a BPM as spaced text', { songs: [{ slides: 60, bpm: '\ufeff60' }] }],
  ['half a minute rounds up to one', { songs: [{ slides: 45, tempo: 90 }] }],
  ['a slide is at least a minute', { songs: [{ slides: 1, tempo: 300 }] }],
  ['two and a half minutes round up', { songs: [{ slides: 225, tempo: 90 }] }],
  ['just under a half rounds down', { songs: [{ slides: 134, tempo: 90 }] }],
  [
    'thirds that add to a whole',
    {
      songs: [
        { slides: 30, tempo: 90 },
        { slides: 30, tempo: 90 },
        { slides: 30, tempo: 90 },
      ],
    },
  ],
  [
    'many songs of odd tempos',
    {
      songs: [7, 71, 97, 113, 131, 173, 229, 293].map((tempo, i) => ({
        slides: 11 + i * 13,
        tempo,
      })),
    },
  ],
  [
    'songs removed or deleted',
    {
      songs: [
        { slides: 40, tempo: 120 },
        { slides: 400, tempo: 30, removed: true },
        { slides: 400, deleted: true },
      ],
    },
  ],
  ['only a deleted song', { songs: [{ slides: 400, deleted: true }] }],
  ['a song row that never existed', { missingSong: true, songs: [{ slides: 30, tempo: 60 }] }],
  [
    'a song not counted yet',
    { songs: [{ slides: 12, tempo: 60, uncounted: true }, { slides: 7 }] },
  ],
  [
    'an uncounted song beside the override',
    {
      override: 60,
      songs: [
        { slides: 12, uncounted: true },
        { slides: 48, tempo: 200 },
      ],
    },
  ],
];

/** Writes the table's programs, storing each value as given, damaged ones included. */
async function seedPaced(): Promise<{ uncount: () => void }> {
  const sqlite = t.db.sqlite;
  const uncounted: string[] = [];
  const store = sqlite.prepare('UPDATE songs SET tempo = ?, bpm = ? WHERE id = ?');
  for (const [title, program] of PACED_PROGRAMS) {
    const { id: programId } = await t.repos.programs.create({ title, scheduledOn: null });
    for (const song of program.songs) {
      const { id } = await t.repos.songs.create({ title, lyrics: lyricsOf(song.slides) });
      store.run(song.tempo ?? null, song.bpm ?? null, id);
      await t.repos.programs.addSong({ programId, songId: id });
      if (song.uncounted === true) uncounted.push(id);
      if (song.deleted === true) await t.repos.songs.delete(id);
    }
    const owned = await t.repos.programs.getOwned(programId);
    for (const [at, song] of program.songs.filter((s) => s.deleted !== true).entries())
      if (song.removed === true)
        await t.repos.programs.removeEntry(programId, owned!.items[at]!.entryId);
    sqlite
      .prepare('UPDATE programs SET override_enabled = ?, tempo_override = ? WHERE id = ?')
      .run(program.enabled ?? 1, program.override ?? null, programId);
    if (program.missingSong === true) {
      sqlite.pragma('foreign_keys = OFF');
      sqlite
        .prepare(
          `INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at)
           VALUES (?, ?, 0, 'song-nowhere', 'c', 'u')`,
        )
        .run(`entry-nowhere-${programId}`, programId);
      sqlite.pragma('foreign_keys = ON');
    }
  }
  const clear = sqlite.prepare('UPDATE songs SET lyric_slides = NULL WHERE id = ?');
  return { uncount: () => uncounted.forEach((id) => clear.run(id)) };
}

describe('the programs list pacing', () => {
  it('answers what reading each program on its own answered', async () => {
    await seed(40);
    const byProgram = await pacingProgramByProgram(t.db.database);
    expect(byProgram.some((pacing) => pacing.timeless > 0)).toBe(true);
    expect(byProgram.some((pacing) => pacing.slides === 0)).toBe(true);
    expect(await listDesktopProgramsPacing(t.db.database)).toEqual(byProgram);
  });

  it.each([false, true])(
    'sums each program as the page did (songs not counted yet: %s)',
    async (withUncounted) => {
      const { uncount } = await seedPaced();
      if (withUncounted) uncount();
      const before = byId(await pacingSummedInPage(t.db.database));
      if (withUncounted) uncount();
      const after = byId(await listDesktopProgramsPacing(t.db.database));
      expect(after).toEqual(before);
      expect(after).toHaveLength(PACED_PROGRAMS.length);
      // Every rule gave something, so the comparison covered it.
      expect(new Set(after.map((p) => p.minutes)).size).toBeGreaterThan(3);
      expect(after.some((p) => p.timeless > 1)).toBe(true);
      // The counts the read stored are the lyrics' own.
      const read = t.db.sqlite.prepare('SELECT lyrics, lyric_slides FROM songs').all() as {
        lyrics: string;
        lyric_slides: number | null;
      }[];
      for (const song of read) expect(song.lyric_slides).toBe(countLyricSlides(song.lyrics));
    },
  );

  it('counts the slides the lyrics make, whichever writer stored the song', async () => {
    await seedTricky();
    const byProgram = await pacingProgramByProgram(t.db.database);
    expect(await listDesktopProgramsPacing(t.db.database)).toEqual(byProgram);
    // The read stored the counts the writers left out, and they are the lyrics' own.
    const songs = t.db.sqlite.prepare('SELECT lyrics, lyric_slides FROM songs').all() as {
      lyrics: string;
      lyric_slides: number | null;
    }[];
    for (const song of songs) expect(song.lyric_slides).toBe(countLyricSlides(song.lyrics));
    expect(await listDesktopProgramsPacing(t.db.database)).toEqual(byProgram);
  });

  it('brings no lyrics into the page once the songs are counted', async () => {
    await seedTricky();
    await listDesktopProgramsPacing(t.db.database);
    const lyrics = new Set(
      (t.db.sqlite.prepare('SELECT lyrics FROM songs').pluck().all() as string[]).filter(
        (text) => text !== '',
      ),
    );
    const read = counting(t.db.database);
    await listDesktopProgramsPacing(read.db);
    // Whole or inside the JSON of a column.
    const texts = read.answered
      .flatMap((row) => Object.values(row))
      .filter((v) => typeof v === 'string');
    const programIds = t.db.sqlite
      .prepare('SELECT id FROM programs WHERE deleted_at IS NULL')
      .pluck()
      .all() as string[];
    expect(programIds.length).toBeGreaterThan(10);
    for (const id of programIds) expect(texts.join('\n')).toContain(id);
    const holdsLyrics = (text: string) =>
      [...lyrics].some(
        (lyric) => text.includes(lyric) || text.includes(JSON.stringify(lyric).slice(1, -1)),
      );
    expect(texts.filter(holdsLyrics)).toEqual([]);
  });

  it('takes the same few statements for 10 programs as for 40', async () => {
    await seed(40);
    const large = counting(t.db.database);
    await listDesktopProgramsPacing(large.db);
    t.close();
    t = openTestRepositories();
    await seed(10);
    const small = counting(t.db.database);
    await listDesktopProgramsPacing(small.db);
    expect(large.statements()).toBe(small.statements());
    expect(large.statements()).toBeLessThanOrEqual(3);
  });
});

describe('a program with its setlist', () => {
  it('holds the items that reading each entry on its own found, in setlist order', async () => {
    const programIds = await seed(40);
    let checked = 0;
    for (const id of programIds) {
      const owned = await t.repos.programs.getOwned(id);
      if (owned === null) continue;
      const items = owned.items.map((item) => ({
        entryId: item.entryId,
        song: item.song,
        deckTitle: item.slideDeckTitle,
        cue: item.cue,
      }));
      expect(items).toEqual(await itemsEntryByEntry(id));
      checked += items.length;
    }
    expect(checked).toBeGreaterThan(100);
  });

  it('answers its own look as the whole read does, without reading its setlist', async () => {
    const programIds = await seed(40);
    const counted = counting(t.db.database);
    const repos = repositoriesOver(counted.db);
    const looks = new Set<string>();
    for (const id of [...programIds, 'no-such-program']) {
      const whole = await t.repos.programs.getOwned(id);
      const look = await repos.programs.getLookOverride(id);
      expect(look).toEqual(whole?.lookOverride ?? null);
      looks.add(JSON.stringify(look));
    }
    // The deleted program, plain ones, and ones whose look names a theme, on and off.
    expect(looks.size).toBeGreaterThanOrEqual(4);
    expect(counted.queries.filter((query) => /program_entries|FROM songs/.test(query))).toEqual([]);
  });

  it('is read in a fixed few statements however long its setlist', async () => {
    await seed(6);
    const ids = (await t.db.database.select('SELECT id FROM songs WHERE deleted_at IS NULL')).map(
      (row) => textOf(row.id),
    );
    const statementsFor = async (entries: number) => {
      const { id } = await t.repos.programs.create({ title: `${entries}`, scheduledOn: null });
      for (const songId of ids.slice(0, entries))
        await t.repos.programs.addSong({ programId: id, songId });
      const counted = counting(t.db.database);
      const repos = repositoriesOver(counted.db);
      const owned = await repos.programs.getOwned(id);
      expect(owned?.items).toHaveLength(entries);
      return counted.statements();
    };
    const few = await statementsFor(2);
    expect(await statementsFor(30)).toBe(few);
  });
});

describe('a change to a setlist', () => {
  /** Six songs and a deck; the third song's row is gone and the fifth entry removed. */
  async function setlist(): Promise<{ programId: string; songIds: string[]; deckId: string }> {
    const { id: programId } = await t.repos.programs.create({ title: 'Sunday', scheduledOn: null });
    const songIds: string[] = [];
    for (let i = 0; i < 7; i += 1)
      songIds.push((await t.repos.songs.create({ title: `Song ${i}`, lyrics: `Line ${i}` })).id);
    for (const songId of songIds.slice(0, 6)) await t.repos.programs.addSong({ programId, songId });
    const deck = await t.repos.slides.create({ title: 'Deck', scenes: scenes(2) });
    await t.repos.programs.addSlideDeck({ programId, slideDeckId: deck.id, index: 3 });
    const owned = await t.repos.programs.getOwned(programId);
    await t.repos.programs.removeEntry(programId, owned!.items[5]!.entryId);
    await t.repos.songs.delete(songIds[2]!);
    return { programId, songIds, deckId: deck.id };
  }

  type Change = (
    programs: ProgramsRepository,
    program: OwnedProgram,
    fixture: { songIds: string[]; deckId: string },
  ) => Promise<OwnedProgram>;

  it.each<[string, Change]>([
    ['removing one entry', (repo, p) => repo.removeEntry(p.id, p.items[1]!.entryId)],
    [
      'removing several',
      (repo, p) => repo.removeEntries(p.id, [p.items[0]!.entryId, p.items[3]!.entryId]),
    ],
    ['moving one down', (repo, p) => repo.reorderSong(p.id, p.items[0]!.entryId, 4)],
    ['moving one up', (repo, p) => repo.reorderSong(p.id, p.items[4]!.entryId, 1)],
    [
      'undoing a removal',
      (repo, p, { songIds, deckId }) =>
        repo.restoreEntries(p.id, [
          { kind: 'slides', refId: deckId, index: 0, tag: { label: 'Intro', color: 'teal' } },
          { kind: 'song', refId: songIds[6]!, index: 2, tag: null },
          // Its song is gone: written back, not shown, as a fresh read would have it.
          { kind: 'song', refId: songIds[2]!, index: 3, tag: null },
        ]),
    ],
    [
      'dropping a song at a place',
      (repo, p, { songIds }) => repo.addSong({ programId: p.id, songId: songIds[6]!, index: 2 }),
    ],
  ])('%s answers the program a fresh read finds, reading the program once', async (_, change) => {
    const fixture = await setlist();
    const before = await t.repos.programs.getOwned(fixture.programId);
    const counted = counting(t.db.database);
    const repos = repositoriesOver(counted.db);
    const answer = await change(repos.programs, before!, fixture);
    expect(answer).toEqual(await t.repos.programs.getOwned(fixture.programId));
    expect(answer.items).not.toEqual(before!.items);
    const programReads = counted.queries.filter((query) => /FROM programs WHERE id/.test(query));
    expect(programReads).toHaveLength(1);
  });
});

/** The program functions over the test library, with no host to call. */
function programFunctions() {
  return createProgramFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
    invoke: () => Promise.reject(new Error('no host')),
    clickerTokens: { read: () => Promise.resolve(''), save: () => Promise.resolve() },
  });
}

describe("the builder's library", () => {
  it('lists the media the library page lists, without asking the host for each file', async () => {
    await seed(4);
    const fns = programFunctions();
    const programId = (await t.repos.programs.create({ title: 'Open', scheduledOn: null })).id;
    t.resolveCalls.length = 0;
    const page = await fns.getProgramBuilderPageFn({ programId });
    expect(t.resolveCalls).toEqual([]);
    const listed = (await t.repos.media.list()).map((item) => ({ ...item, slides: [] }));
    expect(page.media.filter((item) => item.kind !== 'slides')).toEqual(listed);
    expect(listed.map((item) => item.title)).toEqual(['Picture']);
  });

  it('lists the slide decks as a read of each one would, in the same statements for 1 as for 12', async () => {
    const programId = (await t.repos.programs.create({ title: 'Open', scheduledOn: null })).id;
    const openWith = async (decks: number) => {
      const have = (await t.repos.slides.list()).length;
      for (let n = have; n < decks; n += 1)
        await t.repos.slides.create({ title: `Deck ${n}`, scenes: scenes(1 + (n % 3)) });
      const counted = counting(t.db.database);
      const fns = createProgramFunctions({
        repositories: repositoriesOver(counted.db),
        database: () => Promise.resolve(counted.db),
        invoke: () => Promise.reject(new Error('no host')),
        clickerTokens: { read: () => Promise.resolve(''), save: () => Promise.resolve() },
      });
      const page = await fns.getProgramBuilderPageFn({ programId });
      const listed = page.media.filter((item) => item.kind === 'slides');
      const each = [];
      for (const summary of await t.repos.slides.list()) {
        const deck = await t.repos.slides.get(summary.id);
        if (deck !== null) each.push(slideDeckItem(deck));
      }
      expect(listed).toEqual(each);
      expect(listed).toHaveLength(decks);
      return counted.statements();
    };
    const one = await openWith(1);
    expect(await openWith(12)).toBe(one);
  });

  it('lists every song with what its row shows and its slide count, without lyrics', async () => {
    await seedTricky();
    const fns = programFunctions();
    const programId = (await t.repos.programs.create({ title: 'Open', scheduledOn: null })).id;
    const page = await fns.getProgramBuilderPageFn({ programId });
    const whole = await t.repos.songs.listFull();
    expect(page.songs.some((song) => 'lyrics' in song || 'audio' in song)).toBe(false);
    expect(page.songs).toEqual(
      whole.map(({ id, title, artist, bpm, tempo, slideCount, row }) => ({
        id,
        title,
        artist,
        bpm,
        tempo,
        slideCount,
        row,
      })),
    );
  });

  it.each([
    '',
    'grace',
    'GRACE',
    'verse 2',
    'worship',
    'Song 1',
    'sing',
    'a',
    'zz',
    '%',
    '_',
    '"',
    'no such words',
    '  mercy  ',
    'stays one',
  ])('finds for %j the songs filtering every lyric found', async (query) => {
    await seedTricky();
    const summaries = await t.repos.songs.listSummaries();
    const found = librarySongMatches(summaries, query, await t.repos.songs.searchRows(query));
    const filtered = filterSongs(await t.repos.songs.listFull(), query);
    expect(found.map((song) => song.id)).toEqual(filtered.map((song) => song.id));
  });
});
