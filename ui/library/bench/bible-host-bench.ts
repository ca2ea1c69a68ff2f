// The Bible index and search in the real host, through the bridge, beside plain baselines
// measured in the same run:
// - build: the first index of every shipped translation, from the page (progress steps
//   counted); and the KJV alone written one statement per book file (the way the index
//   used to be written) against the whole build's rate;
// - search: "the" and "love" in every translation through searchBibleText, against the
//   very same SQL run on the host's database file by a direct SQLite connection.
//
//   cd ui && QUARN_HOST_BINARY=../build/quarn QUARN_UI_DIR=$PWD/dist \
//     xvfb-run -a -s "-screen 0 1920x1080x24" npx jiti library/bench/bible-host-bench.ts [rounds]
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import Database from 'better-sqlite3';
import { bundleSearchModule } from '../../e2e/bible-search-module';
import { startHost } from '../../e2e/harness';
import { inPage, until } from '../../e2e/shell';
import { BIBLE_BOOKS } from '../bible/books';
import { OFFLINE_BIBLE_TRANSLATIONS } from '../bible/translations';

const ROUNDS = Number(process.argv[2] ?? 50);
const WORDS = ['the', 'love'];

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))]!;
}

function figures(samples: number[]): { p50: number; p99: number } {
  const sorted = [...samples].sort((a, b) => a - b);
  return { p50: percentile(sorted, 50), p99: percentile(sorted, 99) };
}

const load = () =>
  loadavg()
    .map((n) => n.toFixed(2))
    .join(' ');
console.log(`load at start: ${load()}`);
const searchModule = await bundleSearchModule();
const host = await startHost();
try {
  const page = host.mainPage;
  await until(page, `document.querySelector('[data-screen]')`, 30_000);
  await inPage(page, `window.quarnPageShell = shell;`);
  await page.evaluate(searchModule);

  // The old way, for one translation: one statement (one commit) per book file.
  const perBook = await inPage<number>(
    page,
    `const db = await shell.invoke('db_uri');
     await shell.sqlLoad(db);
     const start = performance.now();
     for (const [slug, name] of arg.books) {
       const raw = await (await fetch('/bible/kjv/' + slug + '.json')).text();
       JSON.parse(raw);
       await shell.sqlExecute(db, arg.insert, [raw, 'kjv', slug, name]);
     }
     return performance.now() - start;`,
    {
      books: BIBLE_BOOKS.map((book) => [book.slug, book.name]),
      insert: `INSERT INTO bible_fts (text, translation, book, chapter, verse, reference)
        SELECT value ->> 2, $2, $3, value ->> 0, value ->> 1, $4 || ' ' || (value ->> 0) || ':' || (value ->> 1)
        FROM json_each($1) ORDER BY key`,
    },
  );

  const build = await page.evaluate<{ ms: number; steps: number }>(`(async () => {
    let steps = 0;
    const unsubscribe = quarnBibleSearch.subscribeBibleTextIndex(() => { steps += 1; });
    const start = performance.now();
    await quarnBibleSearch.rebuildBibleTextIndex();
    const ms = performance.now() - start;
    unsubscribe();
    return { ms, steps };
  })()`);
  const rows = await inPage<number>(
    page,
    `const db = await shell.invoke('db_uri');
     return (await shell.sqlSelect(db, 'SELECT COUNT(*) AS n FROM bible_fts'))[0].n;`,
  );
  const kjvRows = await inPage<number>(
    page,
    `const db = await shell.invoke('db_uri');
     return (await shell.sqlSelect(db, "SELECT COUNT(*) AS n FROM bible_fts WHERE translation = 'kjv'"))[0].n;`,
  );
  console.log(
    `first index, ${OFFLINE_BIBLE_TRANSLATIONS.length} translations: ${build.ms.toFixed(0)} ms for ${rows} verses (${build.steps} progress steps)`,
  );
  const perBookRate = perBook / kjvRows;
  const buildRate = build.ms / rows;
  console.log(
    `  kjv one statement per book: ${perBook.toFixed(0)} ms (${(perBookRate * 1000).toFixed(1)} us a verse, ${(perBookRate / buildRate).toFixed(1)}x the build's rate)`,
  );

  // Through the bridge: the window's own search, timed in the page.
  const bridged = await page.evaluate<Record<string, number[]>>(`(async () => {
    const out = {};
    for (const word of ${JSON.stringify(WORDS)}) {
      const times = [];
      for (const translation of ${JSON.stringify(OFFLINE_BIBLE_TRANSLATIONS)}) {
        for (let i = 0; i < ${ROUNDS}; i += 1) {
          const start = performance.now();
          await quarnBibleSearch.searchBibleText(word, translation);
          times.push(performance.now() - start);
        }
      }
      out[word] = times;
    }
    return out;
  })()`);

  // The same statements on the same file, straight into SQLite.
  // Row ids are bound as integers (safeIntegers): FTS5 ignores a row id bound as a real,
  // and the bridge binds whole numbers as integers too.
  const direct = new Database(join(host.dataDir, 'quarn.db'), { readonly: true });
  const run = direct
    .prepare(
      `SELECT MIN(rowid) AS first, MAX(rowid) AS last, (SELECT MAX(rowid) FROM bible_fts) AS tableEnd
       FROM bible_fts WHERE translation = ?`,
    )
    .safeIntegers(true);
  const search = direct.prepare(
    `SELECT translation, book, chapter, verse, text, reference FROM bible_fts
     WHERE bible_fts MATCH ? AND rowid BETWEEN ? AND ? AND translation = ?
     UNION ALL
     SELECT translation, book, chapter, verse, text, reference FROM bible_fts
     WHERE bible_fts MATCH ? AND rowid > ? AND translation = ?
     LIMIT 40`,
  );
  console.log(`search, ${ROUNDS} rounds in each translation (bridge | direct SQLite):`);
  for (const word of WORDS) {
    const times: number[] = [];
    for (const translation of OFFLINE_BIBLE_TRANSLATIONS) {
      const { first, last, tableEnd } = run.get(translation) as Record<string, bigint>;
      for (let i = 0; i < ROUNDS; i += 1) {
        const start = performance.now();
        search.all(`"${word}"`, first, last, translation, `"${word}"`, tableEnd, translation);
        times.push(performance.now() - start);
      }
    }
    const through = figures(bridged[word]!);
    const plain = figures(times);
    console.log(
      `  "${word}": p50 ${through.p50.toFixed(2)} / p99 ${through.p99.toFixed(2)} ms | p50 ${plain.p50.toFixed(2)} / p99 ${plain.p99.toFixed(2)} ms (p99 ${(through.p99 / plain.p99).toFixed(1)}x)`,
    );
  }
  direct.close();
} finally {
  await host.stop();
  console.log(`load at end: ${load()}`);
}
