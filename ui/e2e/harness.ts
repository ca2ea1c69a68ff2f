// Starts the real host binary in test mode with its own data and profile
// folders and attaches Playwright to the Chromium windows the host opened.
import { spawn, type ChildProcess } from 'node:child_process';
import { chmodSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type Browser, type Page } from 'playwright-core';

const STARTUP_TIMEOUT_MS = 60_000;
const PROFILE_RELEASE_TIMEOUT_MS = 20_000;

/** Whether any process still runs with this Chromium profile on its command line. */
export function profileInUse(profileDir: string): boolean {
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profileDir)) return true;
    } catch {
      // The process ended while we looked.
    }
  }
  return false;
}

/**
 * A host that was killed leaves its Chromium to notice the closed pipe and
 * shut down on its own, writing to the profile as it goes; wait for that
 * before removing the folder.
 */
export async function removeProfile(profileDir: string): Promise<void> {
  const deadline = Date.now() + PROFILE_RELEASE_TIMEOUT_MS;
  while (profileInUse(profileDir) && Date.now() < deadline) {
    await new Promise((done) => setTimeout(done, 100));
  }
  rmSync(profileDir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
const POLL_INTERVAL_MS = 200;

// The pages may ask the maker's site for an update description (a test that
// wants one serves it on loopback); no test may reach outside this machine, so
// the test browser resolves no name but the loopback ones.
let offlineChromium: string | null = null;
function offlineChromiumPath(): string {
  if (offlineChromium) return offlineChromium;
  const dir = mkdtempSync(join(tmpdir(), 'quarn-e2e-chromium-'));
  const wrapper = join(dir, 'chromium');
  const real = process.env.QUARN_CHROMIUM ?? '/usr/bin/chromium';
  writeFileSync(
    wrapper,
    `#!/bin/sh\nexec ${JSON.stringify(real)} --host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1" "$@"\n`,
  );
  chmodSync(wrapper, 0o755);
  offlineChromium = wrapper;
  return wrapper;
}
const EXIT_GRACE_MS = 5_000;

export interface HostOptions {
  // Extra environment for the host, e.g. a stub server's address.
  env?: Record<string, string>;
  // Reuse an APPDATA folder from an earlier run (restart tests); made fresh otherwise.
  appDataDir?: string;
}

export interface RunningHost {
  browser: Browser;
  mainPage: Page;
  appDataDir: string;
  // <APPDATA>/Quarn, where the host keeps quarn.db and media/.
  dataDir: string;
  bridgePort: number;
  devtoolsPort: number;
  bridgeOrigin: string;
  // The host process and the profile folder its Chromium runs with (benchmarks read
  // their memory from /proc).
  pid: number;
  profileDir: string;
  // Everything the host wrote so far, for failure messages.
  output(): string;
  // Finds (waiting for it) the page whose address ends with the given path.
  waitForPage(pathSuffix: string, timeoutMs?: number): Promise<Page>;
  // Kills the host process outright (a crash or a power cut, as far as the
  // library can tell) and waits until it is gone.
  kill(): Promise<void>;
  // Resolves with the host's exit code once it has ended on its own (null
  // when a signal ended it), or with 'running' after timeoutMs.
  exitWithin(timeoutMs: number): Promise<number | null | 'running'>;
  stop(): Promise<void>;
}

export function hostBinary(): string {
  const binary = process.env.QUARN_HOST_BINARY;
  if (!binary) throw new Error('Set QUARN_HOST_BINARY to the built host executable.');
  return binary;
}

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      probe.close(() => resolve(port));
    });
  });
}

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Polls until attempt answers a value. A host that has ended fails the wait at
// once rather than at the time-out.
export async function waitUntil<T>(
  what: string,
  attempt: () => Promise<T | null>,
  timeoutMs: number,
  context: () => string,
  child?: ChildProcess,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (child && (child.exitCode !== null || child.signalCode !== null)) {
      throw new Error(`the host ended before ${what}.\n${context()}`);
    }
    const value = await attempt().catch(() => null);
    if (value !== null) return value;
    if (Date.now() > deadline) throw new Error(`${what} within ${timeoutMs} ms.\n${context()}`);
    await sleep(POLL_INTERVAL_MS);
  }
}

// The DevTools endpoint of a starting host answers.
export function devtoolsAnswered(devtoolsPort: number): Promise<true | null> {
  return fetch(`http://127.0.0.1:${devtoolsPort}/json/version`).then((response) =>
    response.ok ? true : null,
  );
}

// A page of the browser whose address ends with the given path, or null.
export function pageEndingWith(browser: Browser, pathSuffix: string): Page | null {
  const pages = browser.contexts().flatMap((browserContext) => browserContext.pages());
  return pages.find((page) => new URL(page.url()).pathname.endsWith(pathSuffix)) ?? null;
}

export function exited(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => child.once('exit', () => resolve()));
}

// The child's exit code once it has ended (null when a signal ended it), or
// 'running' when it is still running after timeoutMs.
export async function exitedWithin(
  child: ChildProcess,
  timeoutMs: number,
): Promise<number | null | 'running'> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<'running'>((resolve) => {
    timer = setTimeout(() => resolve('running'), timeoutMs);
  });
  const outcome = await Promise.race([exited(child).then(() => child.exitCode), late]);
  clearTimeout(timer);
  return outcome;
}

/**
 * The host's environment for the UI build under test: QUARN_E2E_SHIPPED_UI names one
 * (QUARN_UI_DIR); without it the host serves the UI it embeds.
 */
export function shippedUiEnv(): Record<string, string> {
  const shipped = process.env.QUARN_E2E_SHIPPED_UI;
  return shipped ? { QUARN_UI_DIR: shipped } : {};
}

export async function startHost(options: HostOptions = {}): Promise<RunningHost> {
  const appDataDir = options.appDataDir ?? mkdtempSync(join(tmpdir(), 'quarn-e2e-data-'));
  const profileDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-profile-'));
  const devtoolsPort = await freePort();
  const bridgePort = await freePort();
  let log = '';

  const child = spawn(hostBinary(), [], {
    env: {
      ...process.env,
      QUARN_CHROMIUM: offlineChromiumPath(),
      ...options.env,
      APPDATA: appDataDir,
      QUARN_TEST_MODE: '1',
      QUARN_DEVTOOLS_PORT: String(devtoolsPort),
      QUARN_BRIDGE_PORT: String(bridgePort),
      QUARN_PROFILE_DIR: profileDir,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stdout?.on('data', (chunk: Buffer) => (log += chunk.toString()));
  child.stderr?.on('data', (chunk: Buffer) => (log += chunk.toString()));
  const context = () => `host exit: ${child.exitCode ?? child.signalCode ?? 'running'}\n${log}`;

  const stopChild = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), EXIT_GRACE_MS);
      await exited(child);
      clearTimeout(timer);
    }
  };

  try {
    await waitUntil(
      'the host opened no DevTools endpoint',
      () => devtoolsAnswered(devtoolsPort),
      STARTUP_TIMEOUT_MS,
      context,
      child,
    );
    const browser = await chromium.connectOverCDP(`http://127.0.0.1:${devtoolsPort}`);

    const waitForPage = (pathSuffix: string, timeoutMs = STARTUP_TIMEOUT_MS) =>
      waitUntil(
        `no page ending with ${pathSuffix} appeared`,
        () => Promise.resolve(pageEndingWith(browser, pathSuffix)),
        timeoutMs,
        context,
      );

    const mainPage = await waitForPage('/index.html');
    return {
      browser,
      mainPage,
      appDataDir,
      dataDir: join(appDataDir, 'Quarn'),
      bridgePort,
      devtoolsPort,
      bridgeOrigin: `http://localhost:${bridgePort}`,
      pid: child.pid ?? 0,
      profileDir,
      output: () => log,
      waitForPage,
      kill: async () => {
        child.kill('SIGKILL');
        await exited(child);
      },
      exitWithin: (timeoutMs) => exitedWithin(child, timeoutMs),
      stop: async () => {
        await browser.close().catch(() => {});
        await stopChild();
        await removeProfile(profileDir);
        if (!options.appDataDir) rmSync(appDataDir, { recursive: true, force: true });
      },
    };
  } catch (error) {
    await stopChild();
    await removeProfile(profileDir);
    if (!options.appDataDir) rmSync(appDataDir, { recursive: true, force: true });
    throw error;
  }
}
