// Changing a full-sized setlist in the real host, each beside the server function
// it calls, called directly over a migrated SQLite file in the same run:
// - "+" (`appendProgramSongFn`): from the press until the new row is drawn and the
//   entry is in quarn.db, at 39 entries before (40 after);
// - a drop of a library song between rows 19 and 20 (`addProgramSongFn` with an
//   index): from the drag until the row is drawn at 20 and stored;
// - a row dragged from the top to the middle and back (`reorderProgramSongFn`):
//   until it is drawn at its new place and stored there.
// Each add and drop is undone by the row's own "Remove", which is not timed; the
// drags include Playwright's pointer moves.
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
/** Where the drop lands and the dragged row goes: the middle of the setlist. */
const DROP_PLACE = 19;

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

interface Figures {
  add: number[];
  drop: number[];
  move: number[];
}

async function direct(): Promise<Figures> {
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
  const figures: Figures = { add: [], drop: [], move: [] };
  const timed = async <T>(samples: number[], call: () => Promise<T>): Promise<T> => {
    const started = performance.now();
    const answer = await call();
    samples.push(performance.now() - started);
    return answer;
  };
  const extra = songIds[ENTRIES_BEFORE]!;
  for (let i = 0; i < OPERATIONS; i += 1) {
    const { entry } = await timed(figures.add, () =>
      fns.appendProgramSongFn({ programId, songId: extra }),
    );
    await fns.removeProgramSongFn({ programId, entryId: entry!.entryId });
    const { program } = await timed(figures.drop, () =>
      fns.addProgramSongFn({ programId, songId: extra, index: DROP_PLACE }),
    );
    await fns.removeProgramSongFn({ programId, entryId: program.items[DROP_PLACE]!.entryId });
    const first = program.items[0]!.entryId;
    await timed(figures.move, () =>
      fns.reorderProgramSongFn({ programId, entryId: first, index: DROP_PLACE + 1 }),
    );
    await timed(figures.move, () =>
      fns.reorderProgramSongFn({ programId, entryId: first, index: 0 }),
    );
  }
  t.close();
  return figures;
}

async function throughThePage(): Promise<Figures> {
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
    const storedAt = reader.prepare(
      `SELECT s.title AS title FROM program_entries e JOIN songs s ON s.id = e.song_id
       WHERE e.program_id = ? AND e.deleted_at IS NULL ORDER BY e.position LIMIT 1 OFFSET ?`,
    );
    await page.evaluate((id) => {
      window.location.hash = `#/app/programs/${id}`;
    }, programId);
    await until(
      page,
      `document.querySelectorAll('[data-setlist-row]').length === ${ENTRIES_BEFORE}`,
      20_000,
    );
    const rows = page.locator('[data-setlist-row]');
    const title = `Song ${String(ENTRIES_BEFORE).padStart(2, '0')}`;
    /** Until the row at `place` (from 0) reads `name` on screen and in quarn.db. */
    const drawnAndStored = async (place: number, name: string, count: number) => {
      for (;;) {
        const drawn = await page.evaluate(
          ([n, at, label]) => {
            const shown = document.querySelectorAll('[data-setlist-row]');
            return shown.length === n && shown[at]?.getAttribute('aria-label') === label;
          },
          [count, place, `${place + 1}. ${name}`] as const,
        );
        if (
          drawn &&
          (stored.get(programId) as { n: number }).n === count &&
          (storedAt.get(programId, place) as { title: string } | undefined)?.title === name
        )
          return;
      }
    };
    const idle = () =>
      until(
        page,
        `document.querySelectorAll('[data-setlist-row]').length === ${ENTRIES_BEFORE} && !document.querySelector('button[aria-label^="Add "][disabled]')`,
      );
    const removeAgain = async () => {
      await page.getByRole('button', { name: `More actions for ${title}`, exact: true }).click();
      await page.getByRole('menuitem', { name: 'Remove', exact: true }).click();
      await idle();
    };
    const figures: Figures = { add: [], drop: [], move: [] };
    for (let i = 0; i < OPERATIONS; i += 1) {
      let started = performance.now();
      await page.getByRole('button', { name: `Add ${title} to setlist` }).click();
      await drawnAndStored(ENTRIES_BEFORE, title, ENTRIES_BEFORE + 1);
      figures.add.push(performance.now() - started);
      await removeAgain();

      const librarySong = page
        .locator('li', { hasText: title })
        .filter({ has: page.getByRole('button', { name: `Add ${title} to setlist` }) });
      started = performance.now();
      await librarySong.dragTo(rows.nth(DROP_PLACE), { targetPosition: { x: 40, y: 3 } });
      await drawnAndStored(DROP_PLACE, title, ENTRIES_BEFORE + 1);
      figures.drop.push(performance.now() - started);
      await removeAgain();

      // The first row to the middle, then back to the top.
      const first = (await rows.first().getAttribute('aria-label'))!.replace(/^1\. /, '');
      started = performance.now();
      await rows.first().dragTo(rows.nth(DROP_PLACE + 1), { targetPosition: { x: 40, y: 3 } });
      await drawnAndStored(DROP_PLACE, first, ENTRIES_BEFORE);
      figures.move.push(performance.now() - started);
      await idle();
      started = performance.now();
      await rows.nth(DROP_PLACE).dragTo(rows.first(), { targetPosition: { x: 40, y: 3 } });
      await drawnAndStored(0, first, ENTRIES_BEFORE);
      figures.move.push(performance.now() - started);
      await idle();
    }
    reader.close();
    return figures;
  } finally {
    await host.stop();
  }
}

const page = await throughThePage();
const call = await direct();
for (const [name, label] of [
  ['add', '"+" add'],
  ['drop', 'drop from the library'],
  ['move', 'row dragged to another place'],
] as const) {
  const through = summary(`${label} through the page (row drawn and stored)`, page[name]);
  const alone = summary(`${label}: its server function called directly`, call[name]);
  console.log(
    `  ratio p50 ${(through.p50 / alone.p50).toFixed(1)}x, p99 ${(through.p99 / alone.p99).toFixed(1)}x`,
  );
}
