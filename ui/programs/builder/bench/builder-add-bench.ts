// Adding to a full-sized setlist in the real host: from the "+" of a library
// song until its row is drawn and the entry is in quarn.db, with the program
// at 39 entries before each add (40 after); beside the same server function
// (`appendProgramSongFn`, which answers only the new item) called directly over a
// migrated SQLite file in the same run. Each add is undone by the row's own
// "Remove", which is not timed.
//
//   cd ui && npm run --silent build && \
//     QUARN_HOST_BINARY=../build/quarn QUARN_UI_DIR=$PWD/dist xvfb-run -a -s "-screen 0 1920x1080x24" \
//     npx jiti programs/builder/bench/builder-add-bench.ts [operations]   (default 200)
import { randomUUID } from 'node:crypto';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import Database from 'better-sqlite3';
import { openTestRepositories } from '../../../app/repositories/testing/test-repositories';
import { startHost } from '../../../e2e/harness';
import { until } from '../../../e2e/shell';
import { createProgramFunctions } from '../../server-functions/program-functions';

const OPERATIONS = Number(process.argv[2] ?? 200);
const ENTRIES_BEFORE = 39;

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))]!;
}

function summary(name: string, samples: number[]): { p50: number; p99: number } {
  const sorted = [...samples].sort((a, b) => a - b);
  const figures = { p50: percentile(sorted, 50), p99: percentile(sorted, 99) };
  console.log(
    `${name}: p50 ${figures.p50.toFixed(2)} ms, p99 ${figures.p99.toFixed(2)} ms (${samples.length})`,
  );
  return figures;
}

function seed(db: Database.Database, programId: string, songIds: string[]): void {
  const now = new Date().toISOString();
  db.prepare(
    `INSERT INTO programs (id, title, created_at, updated_at) VALUES (?, 'Bench', ?, ?)`,
  ).run(programId, now, now);
  const song = db.prepare(
    `INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES (?, ?, ?, ?, ?)`,
  );
  const entry = db.prepare(
    `INSERT INTO program_entries (id, program_id, position, song_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)`,
  );
  songIds.forEach((id, index) => {
    const lyrics = Array.from(
      { length: 8 },
      (_, s) => `Verse ${s + 1} of song ${index}\nline two\nline three`,
    ).join('\n\n');
    song.run(id, `Song ${String(index).padStart(2, '0')}`, lyrics, now, now);
    if (index < ENTRIES_BEFORE) entry.run(randomUUID(), programId, index, id, now, now);
  });
}

async function direct(): Promise<number[]> {
  const t = openTestRepositories();
  const programId = randomUUID();
  const songIds = Array.from({ length: ENTRIES_BEFORE + 1 }, () => randomUUID());
  seed(t.db.sqlite, programId, songIds);
  const fns = createProgramFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
    invoke: () => Promise.reject(new Error('no host')),
    clickerTokens: { read: () => Promise.resolve(''), save: () => Promise.resolve() },
  } as Parameters<typeof createProgramFunctions>[0]);
  const samples: number[] = [];
  const extra = songIds[ENTRIES_BEFORE]!;
  for (let i = 0; i < OPERATIONS; i += 1) {
    const started = performance.now();
    const { entry } = await fns.appendProgramSongFn({ programId, songId: extra });
    samples.push(performance.now() - started);
    await fns.removeProgramSongFn({ programId, entryId: entry!.entryId });
  }
  t.close();
  return samples;
}

async function throughThePage(): Promise<number[]> {
  const host = await startHost();
  try {
    const page = host.mainPage;
    await page.setViewportSize({ width: 1280, height: 900 });
    await until(page, `document.querySelector('[data-screen="ProgramsPage"]') !== null`, 30_000);
    const programId = randomUUID();
    const songIds = Array.from({ length: ENTRIES_BEFORE + 1 }, () => randomUUID());
    const writer = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
    seed(writer, programId, songIds);
    writer.close();
    const reader = new Database(join(host.dataDir, 'quarn.db'), {
      readonly: true,
      fileMustExist: true,
    });
    const stored = reader.prepare(
      `SELECT COUNT(*) AS n FROM program_entries WHERE program_id = ? AND deleted_at IS NULL`,
    );
    await page.evaluate((id) => {
      window.location.hash = `#/app/programs/${id}`;
    }, programId);
    await until(
      page,
      `document.querySelectorAll('[data-setlist-row]').length === ${ENTRIES_BEFORE}`,
      20_000,
    );
    const title = `Song ${String(ENTRIES_BEFORE).padStart(2, '0')}`;
    const samples: number[] = [];
    for (let i = 0; i < OPERATIONS; i += 1) {
      const started = performance.now();
      await page.getByRole('button', { name: `Add ${title} to setlist` }).click();
      for (;;) {
        const drawn = await page.evaluate(
          (n) => document.querySelectorAll('[data-setlist-row]').length === n,
          ENTRIES_BEFORE + 1,
        );
        if (drawn && (stored.get(programId) as { n: number }).n === ENTRIES_BEFORE + 1) break;
      }
      samples.push(performance.now() - started);
      await page.getByRole('button', { name: `More actions for ${title}`, exact: true }).click();
      await page.getByRole('menuitem', { name: 'Remove', exact: true }).click();
      await until(
        page,
        `document.querySelectorAll('[data-setlist-row]').length === ${ENTRIES_BEFORE} && !document.querySelector('button[aria-label^="Add "][disabled]')`,
      );
    }
    reader.close();
    return samples;
  } finally {
    await host.stop();
  }
}

const page = summary('add through the page (row drawn and stored)', await throughThePage());
const call = summary('appendProgramSongFn called directly', await direct());
console.log(
  `ratio p50 ${(page.p50 / call.p50).toFixed(1)}x, p99 ${(page.p99 / call.p99).toFixed(1)}x`,
);
