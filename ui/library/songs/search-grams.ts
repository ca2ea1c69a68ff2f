// Which letters and digits each song's texts hold, alone and side by side, so a
// search key of one or two of them is answered from the narrow `song_grams` rows
// instead of by reading every lyric. The sets must say exactly what `LIKE` sees:
// ASCII letters folded to one case and nothing else folded, each text on its own
// (a pair across title and artist is no pair) and no text past a NUL character,
// where SQLite's LIKE stops reading. Only the page can split texts into characters
// cheaply, so it computes the sets: for each song it writes, and for the ones the
// table's triggers cleared (any other writer) in batches, as slide counts are.
import type { DesktopDatabase } from '../../core/db';
import { textOf, textOrNull } from '../../core/db/repository-context';

/** The characters a set holds, in bit order. */
const GRAM_CHARACTERS = 'abcdefghijklmnopqrstuvwxyz0123456789';
const GRAM_COUNT = GRAM_CHARACTERS.length;

/** `pairs_a, …, pairs_9`: per first character, a bit per character that follows it. */
const PAIR_COLUMNS = [...GRAM_CHARACTERS].map((character) => `pairs_${character}`);

/** The bit of a character in a set (A and a alike), or -1 for any other character. */
function gramIndex(code: number): number {
  if (code >= 97 && code <= 122) return code - 97;
  if (code >= 65 && code <= 90) return code - 65;
  if (code >= 48 && code <= 57) return code - 48 + 26;
  return -1;
}

/** The sets of a song: `singles`, then the pair set of each first character. */
export type SearchGrams = number[];

/**
 * The sets of a song's texts. Each set is up to 36 bits, so it is summed as a
 * plain number (exact to 53 bits) rather than built with 32-bit operators.
 */
export function searchGramsOf(texts: readonly (string | null)[]): SearchGrams {
  const singles = new Array<boolean>(GRAM_COUNT).fill(false);
  const pairs = Array.from({ length: GRAM_COUNT }, () =>
    new Array<boolean>(GRAM_COUNT).fill(false),
  );
  for (const text of texts) {
    if (text === null) continue;
    const end = text.indexOf('\0');
    let previous = -1;
    for (let at = 0; at < (end === -1 ? text.length : end); at += 1) {
      // A UTF-16 unit outside the set, half of a character beyond the BMP included,
      // holds no bit and parts the characters on either side of it.
      const index = gramIndex(text.charCodeAt(at));
      if (index >= 0) {
        singles[index] = true;
        if (previous >= 0) pairs[previous]![index] = true;
      }
      previous = index;
    }
  }
  const bits = (set: boolean[]) => set.reduce((sum, on, index) => (on ? sum + 2 ** index : sum), 0);
  return [bits(singles), ...pairs.map(bits)];
}

/** The column and bit that answer a lower-cased needle, or null when the sets cannot. */
export function gramTestOf(needle: string): { column: string; bit: number } | null {
  const indexes = [...needle].map((character) =>
    character.length === 1 ? gramIndex(character.charCodeAt(0)) : -1,
  );
  if (indexes.length === 0 || indexes.length > 2 || indexes.some((index) => index < 0)) return null;
  const [first, second] = indexes as [number, number | undefined];
  // Upper and lower case share a bit, as LIKE folds them.
  if (second === undefined) return { column: 'singles', bit: 2 ** first };
  return { column: PAIR_COLUMNS[first]!, bit: 2 ** second };
}

/**
 * The row ids of the songs (deleted ones too) whose sets hold the bit bound as
 * `$2`, and of the songs still without sets whose texts `likeTest` matches: the
 * scan the sets replace, over those songs alone. Every song has a row (the insert
 * trigger makes it), and no song is in both parts.
 */
export function gramsFoundSql(column: string, likeTest: string): string {
  return `SELECT song_rowid FROM song_grams WHERE (${column} & $2) != 0
    UNION ALL
    SELECT rowid FROM songs
      WHERE rowid IN (SELECT song_rowid FROM song_grams WHERE singles IS NULL) AND ${likeTest}`;
}

/** 1 when a song (deleted or not) still has no sets, read from the partial index. */
export const UNFILLED_SQL = `EXISTS (SELECT 1 FROM song_grams g JOIN songs s ON s.rowid = g.song_rowid
    WHERE g.singles IS NULL)`;

/** A song's texts, as the fill reads them and as a write stores them. */
export interface SongTexts {
  id: string;
  title: string;
  artist: string | null;
  lyrics: string;
}

// The songs are joined inside a subquery: the host's SQLite (3.40) cannot name a
// joined table's rowid in an UPDATE's own FROM clause.
const STORE_SQL = `UPDATE song_grams SET singles = computed.sets ->> 4,
    ${PAIR_COLUMNS.map((column, at) => `${column} = computed.sets ->> ${at + 5}`).join(', ')}
  FROM (SELECT songs.rowid AS song_rowid, given.value AS sets
        FROM json_each($1) AS given JOIN songs ON songs.id = given.value ->> 0
          AND songs.title IS given.value ->> 1
          AND songs.artist IS given.value ->> 2 AND songs.lyrics IS given.value ->> 3) AS computed
  WHERE song_grams.song_rowid = computed.song_rowid`;

// Texts stored per statement, so no statement nears the bridge's frame limit.
const STORE_BATCH_CHARS = 1_000_000;

/**
 * Stores the sets of the given songs' texts. The write names the texts it
 * computed, so a song whose texts changed since (its sets cleared again by the
 * trigger) keeps none rather than sets of other texts.
 */
export async function storeSearchGrams(
  db: DesktopDatabase,
  songs: readonly SongTexts[],
): Promise<void> {
  let batch: unknown[][] = [];
  let chars = 0;
  const store = async () => {
    if (batch.length === 0) return;
    await db.execute(STORE_SQL, [JSON.stringify(batch)]);
    batch = [];
    chars = 0;
  };
  for (const { id, title, artist, lyrics } of songs) {
    const size = title.length + (artist?.length ?? 0) + lyrics.length;
    if (chars + size > STORE_BATCH_CHARS) await store();
    batch.push([id, title, artist, lyrics, ...searchGramsOf([title, artist, lyrics])]);
    chars += size;
  }
  await store();
}

/** Songs read per statement by the filling of missing sets. */
const FILL_BATCH = 500;

/** The next songs without sets after the row id bound as $1, in row order. */
const UNFILLED_SONGS_SQL = `SELECT g.song_rowid AS row, s.id, s.title, s.artist, s.lyrics
  FROM song_grams g JOIN songs s ON s.rowid = g.song_rowid
  WHERE g.singles IS NULL AND g.song_rowid > $1 ORDER BY g.song_rowid LIMIT ${FILL_BATCH}`;

/** Computes and stores the sets of every song without them; one statement when none lacks them. */
export async function fillMissingSearchGrams(db: DesktopDatabase): Promise<void> {
  let after = -1;
  for (;;) {
    const rows = await db.select(UNFILLED_SONGS_SQL, [after]);
    if (rows.length === 0) return;
    await storeSearchGrams(
      db,
      rows.map((row) => ({
        id: textOf(row.id),
        title: textOf(row.title),
        artist: textOrNull(row.artist),
        lyrics: textOf(row.lyrics),
      })),
    );
    if (rows.length < FILL_BATCH) return;
    after = Number(rows[rows.length - 1]!.row);
  }
}
