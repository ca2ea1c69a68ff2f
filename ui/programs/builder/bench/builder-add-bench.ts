// Changing a full-sized setlist in the real host, each beside the server function
// it calls, called directly over a migrated SQLite database (in memory, and a file
// on disk in the host's journal mode) in the same run:
// - "+" (`appendProgramSongFn`): from the press until the new row is drawn and the
//   entry is in quarn.db, at 39 entries before (40 after);
// - a drop of a library song between rows 19 and 20 (`addProgramSongFn` with an
//   index): from the drag until the row is drawn at 20 and stored;
// - a row dragged four places down and back (`reorderProgramSongFn`): until it is
//   drawn at its new place and stored there.
// Each is started inside the page (the drags as the events a drag by hand sends),
// so the driver's own round trips are not timed; each add and drop is undone by the
// row's own "Remove", which is not timed.
//
//   cd ui && npm run --silent build && \
//     QUARN_HOST_BINARY=../build/quarn QUARN_UI_DIR=$PWD/dist xvfb-run -a -s "-screen 0 1920x1080x24" \
//     npx jiti programs/builder/bench/builder-add-bench.ts [operations]   (default 200)
import { randomUUID } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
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
/** The row dragged to the drop place and back. */
const MOVE_FROM = DROP_PLACE - 4;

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

/**
 * The server functions called directly: over an in-memory database, or over a file
 * on disk in the host's journal mode, so each write waits on the disk as the host's do.
 */
async function direct(file?: string): Promise<Figures> {
  const t = openTestRepositories(file);
  if (file !== undefined) t.db.sqlite.pragma('journal_mode = WAL');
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
    const moved = program.items[MOVE_FROM]!.entryId;
    await timed(figures.move, () =>
      fns.reorderProgramSongFn({ programId, entryId: moved, index: DROP_PLACE + 1 }),
    );
    await timed(figures.move, () =>
      fns.reorderProgramSongFn({ programId, entryId: moved, index: MOVE_FROM }),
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
    const title = `Song ${String(ENTRIES_BEFORE).padStart(2, '0')}`;
    /**
     * Runs `action` in the page (so no driver round trip is timed) and times it until
     * the row at `place` (from 0) reads `name` among `count` rows and has been drawn,
     * and until quarn.db holds the entry there: the later of the two.
     */
    const timed = async (action: string, place: number, name: string, count: number) => {
      const started = performance.now();
      const drawn = await page.evaluate<number>(`(async () => {
        const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
        const rows = () => [...document.querySelectorAll('[data-setlist-row]')];
        const began = performance.now();
        ${action};
        const end = began + 30000;
        while (!(rows().length === ${count}
            && rows()[${place}]?.getAttribute('aria-label') === ${JSON.stringify(`${place + 1}. ${name}`)})) {
          if (performance.now() > end) throw new Error('not drawn: ' + rows().map((row) => row.getAttribute('aria-label')).join(', '));
          await frame();
        }
        await frame();
        return performance.now() - began;
      })()`);
      const end = performance.now() + 30_000;
      while (
        (stored.get(programId) as { n: number }).n !== count ||
        (storedAt.get(programId, place) as { title: string } | undefined)?.title !== name
      ) {
        if (performance.now() > end) throw new Error(`${name} not stored at ${place + 1}`);
        await new Promise((done) => setImmediate(done));
      }
      return Math.max(drawn, performance.now() - started);
    };
    // A drag by hand as the page receives it: the drag's start on the row taken, a
    // pass over the place, and the drop 3 px below the top of the row it lands before.
    const dragScript = (source: string, target: string) => `
      const source = ${source};
      const target = ${target};
      const data = new DataTransfer();
      source.dispatchEvent(new DragEvent('dragstart', { bubbles: true, cancelable: true, dataTransfer: data }));
      const box = target.getBoundingClientRect();
      const at = { bubbles: true, cancelable: true, dataTransfer: data, clientX: box.left + 40, clientY: box.top + 3 };
      target.dispatchEvent(new DragEvent('dragover', at));
      target.dispatchEvent(new DragEvent('drop', at));
      source.dispatchEvent(new DragEvent('dragend', { bubbles: true, dataTransfer: data }))`;
    const librarySong = `[...document.querySelectorAll('li')].find((li) => li.querySelector(${JSON.stringify(`button[aria-label="Add ${title} to setlist"]`)}))`;
    const row = (place: number) => `rows()[${place}]`;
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
    const moved = `Song ${String(MOVE_FROM).padStart(2, '0')}`;
    for (let i = 0; i < OPERATIONS; i += 1) {
      figures.add.push(
        await timed(
          `document.querySelector(${JSON.stringify(`button[aria-label="Add ${title} to setlist"]`)}).click()`,
          ENTRIES_BEFORE,
          title,
          ENTRIES_BEFORE + 1,
        ),
      );
      await removeAgain();
      figures.drop.push(
        await timed(
          dragScript(librarySong, row(DROP_PLACE)),
          DROP_PLACE,
          title,
          ENTRIES_BEFORE + 1,
        ),
      );
      await removeAgain();
      // A row four places down, then back.
      figures.move.push(
        await timed(
          dragScript(row(MOVE_FROM), row(DROP_PLACE + 1)),
          DROP_PLACE,
          moved,
          ENTRIES_BEFORE,
        ),
      );
      await idle();
      figures.move.push(
        await timed(dragScript(row(DROP_PLACE), row(MOVE_FROM)), MOVE_FROM, moved, ENTRIES_BEFORE),
      );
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
const scratch = mkdtempSync(join(tmpdir(), 'quarn-add-bench-'));
const onDisk = await direct(join(scratch, 'quarn.db'));
rmSync(scratch, { recursive: true, force: true });
for (const [name, label] of [
  ['add', '"+" add'],
  ['drop', 'drop from the library'],
  ['move', 'row dragged to another place'],
] as const) {
  const through = summary(`${label} through the page (row drawn and stored)`, page[name]);
  const alone = summary(`${label}: its server function called directly, in memory`, call[name]);
  const disk = summary(`${label}: its server function called directly, on disk`, onDisk[name]);
  console.log(
    `  ratio to in memory p50 ${(through.p50 / alone.p50).toFixed(1)}x, p99 ${(through.p99 / alone.p99).toFixed(1)}x;` +
      ` to on disk p50 ${(through.p50 / disk.p50).toFixed(1)}x, p99 ${(through.p99 / disk.p99).toFixed(1)}x`,
  );
}
