// Cold start of the real host to the first frame that shows the programs list, beside
// `chromium --app` of a plain page to its first frame, alternated in one run so a change
// of load touches both alike. Two states, each beside the floor in the same state:
// - first start: a new data folder and a new browser profile;
// - later start: the data folder and profile the first start left behind.
//
// Nothing attaches to either browser while it starts: once the page exists, the bench
// reads the page's own user-timing mark over one page-level DevTools socket (no target
// auto-attach, so no new target waits for a debugger). Both browsers get the same flags
// and the same wrapper, which resolves no name but the loopback ones.
//
// Besides the totals it prints where the time went: spawn → the page's navigation start
// (for Quarn: the host's start-up, Chromium's launch and the window set-up) and the
// page's navigation start → drawn, and the host's own "first call" figure.
//
// Used by bench/cold_start.sh (app/bench/cold-start-bench.ts) and the cold-start row of
// bench/live_latency.sh.
import { spawn } from 'node:child_process';
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { WebSocket } from 'ws';
import { clockOffset, now, sleep } from '../../e2e/bench-clock';
import { exited, freePort, profileInUse } from '../../e2e/harness';
import { PROGRAMS_DRAWN_MARK } from '../../programs/list/drawn-mark';

const HOST = process.env.QUARN_HOST_BINARY ?? resolve(import.meta.dirname, '../../../build/quarn');
const CHROMIUM = process.env.QUARN_CHROMIUM ?? '/usr/bin/chromium';
const DEADLINE_MS = 300_000;
const PLAIN_MARK = 'drawn';
const PLAIN_PAGE = `<!doctype html><html><head><meta charset="utf-8"><title>Programs</title></head>
<body><h1>Programs</h1><p>No programs yet</p>
<script>requestAnimationFrame(() => performance.mark('${PLAIN_MARK}'));</script></body></html>`;

export interface Start {
  /** Spawn → the first frame that shows the page's content. */
  total: number;
  /** Spawn → the page's navigation start. */
  toNavigation: number;
  /** The page's navigation start → its first frame. */
  pageOwn: number;
  /** The host's own figure: its start → the main page's first bridge call. */
  firstCall: number | null;
}

async function untilProfileReleased(profileDir: string): Promise<void> {
  const deadline = Date.now() + 20_000;
  while (profileInUse(profileDir) && Date.now() < deadline) await sleep(100);
}

/** One page-level DevTools socket: Runtime.evaluate and nothing else. */
class PageSocket {
  private next = 1;
  private readonly waiting = new Map<number, (result: unknown) => void>();
  private constructor(private readonly socket: WebSocket) {
    socket.on('message', (data: Buffer) => {
      const message = JSON.parse(data.toString()) as {
        id?: number;
        result?: { result?: { value?: unknown } };
      };
      if (message.id === undefined) return;
      this.waiting.get(message.id)?.(message.result?.result?.value ?? null);
      this.waiting.delete(message.id);
    });
  }

  static open(url: string): Promise<PageSocket> {
    return new Promise((done, fail) => {
      const socket = new WebSocket(url, { perMessageDeflate: false });
      socket.once('open', () => done(new PageSocket(socket)));
      socket.once('error', fail);
    });
  }

  evaluate<T>(expression: string): Promise<T> {
    const id = this.next++;
    return new Promise((done) => {
      this.waiting.set(id, (value) => done(value as T));
      this.socket.send(
        JSON.stringify({
          id,
          method: 'Runtime.evaluate',
          params: { expression, returnByValue: true },
        }),
      );
    });
  }

  close(): void {
    this.socket.close();
  }
}

/** The page's DevTools socket address, once a page whose path ends so exists. */
async function pageSocketUrl(
  port: number,
  pathSuffix: string,
  gone: () => boolean,
): Promise<string> {
  const deadline = Date.now() + DEADLINE_MS;
  for (;;) {
    if (gone()) throw new Error('the browser went away before its page appeared');
    if (Date.now() > deadline) throw new Error(`no page ending with ${pathSuffix} appeared`);
    try {
      const response = await fetch(`http://127.0.0.1:${port}/json/list`);
      const targets = (await response.json()) as {
        type: string;
        url: string;
        webSocketDebuggerUrl?: string;
      }[];
      const page = targets.find(
        (t) =>
          t.type === 'page' &&
          t.webSocketDebuggerUrl &&
          new URL(t.url).pathname.endsWith(pathSuffix),
      );
      if (page?.webSocketDebuggerUrl) return page.webSocketDebuggerUrl;
    } catch {
      // Not listening yet.
    }
    await sleep(25);
  }
}

/** Waits for the mark in the page, then times it and the navigation start on our clock. */
async function timeMark(
  port: number,
  pathSuffix: string,
  mark: string,
  spawned: number,
  gone: () => boolean,
): Promise<Omit<Start, 'firstCall'>> {
  // The page's address can appear a moment before the document behind it is ours
  // (a navigation away from the blank window), so the socket is re-opened if it closes.
  const deadline = Date.now() + DEADLINE_MS;
  const read = `(() => { const m = performance.getEntriesByName(${JSON.stringify(mark)})[0];
    return m ? { drawn: performance.timeOrigin + m.startTime, origin: performance.timeOrigin } : null; })()`;
  for (;;) {
    const page = await PageSocket.open(await pageSocketUrl(port, pathSuffix, gone));
    try {
      for (;;) {
        if (Date.now() > deadline) throw new Error(`the page never set its ${mark} mark`);
        const found = await Promise.race([
          page.evaluate<{ drawn: number; origin: number } | null>(read),
          sleep(5_000).then(() => 'stalled' as const),
        ]);
        if (found === 'stalled') break;
        if (found) {
          const offset = await clockOffset(page);
          const drawn = found.drawn - offset - spawned;
          const navigation = found.origin - offset - spawned;
          return { total: drawn, toNavigation: navigation, pageOwn: drawn - navigation };
        }
        await sleep(20);
      }
    } finally {
      page.close();
    }
  }
}

function offlineWrapper(dir: string): string {
  const wrapper = join(dir, 'chromium');
  writeFileSync(
    wrapper,
    `#!/bin/sh\nexec ${JSON.stringify(CHROMIUM)} --host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1" "$@"\n`,
  );
  chmodSync(wrapper, 0o755);
  return wrapper;
}

export async function quarnStart(
  wrapper: string,
  dataDir: string,
  profileDir: string,
  bridgePort: number,
  host: string = HOST,
): Promise<Start> {
  const devtoolsPort = await freePort();
  let log = '';
  const spawned = now();
  const child = spawn(host, [], {
    env: {
      ...process.env,
      QUARN_CHROMIUM: wrapper,
      APPDATA: dataDir,
      QUARN_TEST_MODE: '1',
      QUARN_DEVTOOLS_PORT: String(devtoolsPort),
      QUARN_BRIDGE_PORT: String(bridgePort),
      QUARN_PROFILE_DIR: profileDir,
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  child.stderr?.on('data', (chunk: Buffer) => (log += chunk.toString()));
  const gone = () => child.exitCode !== null || child.signalCode !== null;
  try {
    const times = await timeMark(devtoolsPort, '/index.html', PROGRAMS_DRAWN_MARK, spawned, gone);
    const firstCall = /first call from the main page after (\d+) ms/.exec(log);
    return { ...times, firstCall: firstCall ? Number(firstCall[1]) : null };
  } catch (error) {
    throw new Error(`${String(error)}\n${log}`, { cause: error });
  } finally {
    child.kill('SIGTERM');
    await exited(child);
    await untilProfileReleased(profileDir);
  }
}

export async function plainStart(
  wrapper: string,
  pageUrl: string,
  profileDir: string,
): Promise<Start> {
  const devtoolsPort = await freePort();
  const spawned = now();
  const child = spawn(
    wrapper,
    [
      `--user-data-dir=${profileDir}`,
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--disable-features=Translate,MediaRouter',
      '--password-store=basic',
      '--autoplay-policy=no-user-gesture-required',
      '--hide-crash-restore-bubble',
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      `--remote-debugging-port=${devtoolsPort}`,
      '--remote-debugging-address=127.0.0.1',
      `--app=${pageUrl}`,
    ],
    { stdio: 'ignore', detached: true },
  );
  const gone = () => child.exitCode !== null || child.signalCode !== null;
  try {
    return {
      ...(await timeMark(devtoolsPort, '/plain.html', PLAIN_MARK, spawned, gone)),
      firstCall: null,
    };
  } finally {
    if (child.pid) process.kill(-child.pid, 'SIGTERM');
    await exited(child);
    await untilProfileReleased(profileDir);
    if (child.pid) {
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        // The whole group is gone already.
      }
    }
  }
}

export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

export function row(name: string, quarn: Start[], plain: Start[]): string {
  const q = median(quarn.map((s) => s.total));
  const p = median(plain.map((s) => s.total));
  const calls = quarn.flatMap((s) => (s.firstCall === null ? [] : [s.firstCall]));
  return [
    `| ${name} | ${q.toFixed(0)} | ${p.toFixed(0)} | ${(q / p).toFixed(2)}× |`,
    ` ${median(quarn.map((s) => s.toNavigation)).toFixed(0)} / ${median(plain.map((s) => s.toNavigation)).toFixed(0)} |`,
    ` ${median(quarn.map((s) => s.pageOwn)).toFixed(0)} / ${median(plain.map((s) => s.pageOwn)).toFixed(0)} |`,
    ` ${calls.length ? median(calls).toFixed(0) : '—'} |`,
  ].join('');
}

export interface ColdStartRuns {
  quarnFirst: Start[];
  plainFirst: Start[];
  quarnLater: Start[];
  plainLater: Start[];
}

/**
 * Runs `work` with what a timed start needs: a scratch folder (removed after), the
 * offline browser wrapper in it, and the floor's plain page served on loopback.
 */
export async function withFloorPage<T>(
  scratchPrefix: string,
  work: (floor: { scratch: string; wrapper: string; pageUrl: string }) => Promise<T>,
): Promise<T> {
  const scratch = mkdtempSync(join(tmpdir(), scratchPrefix));
  const server = createHttpServer((_request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(PLAIN_PAGE);
  });
  try {
    const wrapper = offlineWrapper(scratch);
    await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
    const address = server.address();
    const pageUrl = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}/plain.html`;
    return await work({ scratch, wrapper, pageUrl });
  } finally {
    server.close();
    rmSync(scratch, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

/** Alternates Quarn and the floor, first and later starts, for the given rounds. */
export function coldStartRounds(rounds: number): Promise<ColdStartRuns> {
  return withFloorPage('quarn-cold-bench-', async ({ scratch, wrapper, pageUrl }) => {
    const runs: ColdStartRuns = { quarnFirst: [], plainFirst: [], quarnLater: [], plainLater: [] };
    for (let i = 0; i < rounds; i += 1) {
      const round = mkdtempSync(join(scratch, 'round-'));
      const data = join(round, 'data');
      const quarnProfile = join(round, 'quarn-profile');
      const plainProfile = join(round, 'plain-profile');
      // The page's origin carries the bridge port, and the browser keeps its cache and
      // storage per origin: a later start, like the installed program's on its fixed
      // port, comes back on the port the first start had.
      const bridgePort = await freePort();
      runs.quarnFirst.push(await quarnStart(wrapper, data, quarnProfile, bridgePort));
      runs.plainFirst.push(await plainStart(wrapper, pageUrl, plainProfile));
      runs.quarnLater.push(await quarnStart(wrapper, data, quarnProfile, bridgePort));
      runs.plainLater.push(await plainStart(wrapper, pageUrl, plainProfile));
      rmSync(round, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      const last = (list: Start[]) => list.at(-1)!.total.toFixed(0);
      console.error(
        `cold start round ${i + 1}: first ${last(runs.quarnFirst)} / ${last(runs.plainFirst)} ms, later ${last(runs.quarnLater)} / ${last(runs.plainLater)} ms`,
      );
    }
    return runs;
  });
}
