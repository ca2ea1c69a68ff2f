// The programs list's statements look up each entry's song through the index that
// holds what they read of it, never through the song's own row (lyrics and all), which
// at a large library meant reading most of the songs table at every start.
import { afterEach, beforeEach, expect, it } from 'vitest';
import {
  openMigratedDatabase,
  type SqliteTestDatabase,
} from '../../core/db/testing/sqlite-database';
import { PROGRAM_SUMMARIES_SQL, PROGRAMS_PACING_SQL } from './list-statements';

let db: SqliteTestDatabase;
beforeEach(() => {
  db = openMigratedDatabase();
});
afterEach(() => db.close());

const songSteps = (sql: string) =>
  (db.sqlite.prepare(`EXPLAIN QUERY PLAN ${sql}`).all() as { detail: string }[])
    .map((step) => step.detail)
    .filter((detail) => /\bs\b/.test(detail));

it.each([
  ['the counts', PROGRAM_SUMMARIES_SQL, ['SEARCH s USING COVERING INDEX songs_entry_pacing']],
  [
    // Summed from the index alone; a program the page sums itself reads its songs' rows
    // for the lyrics of one not counted yet.
    'the pacing',
    PROGRAMS_PACING_SQL,
    ['SEARCH s USING COVERING INDEX songs_entry_pacing', 'SEARCH s USING INDEX songs_entry_pacing'],
  ],
])("%s find each entry's song in the pacing index", (_name, sql, steps) => {
  expect(songSteps(sql)).toEqual(steps.map((step): unknown => expect.stringContaining(step)));
});
