// Starts the real host in test mode inside a private network namespace
// (unshare --net --map-root-user) and attaches Playwright to its windows.
// Only loopback exists in there, so the host's LAN address choice finds
// 127.0.0.1 and nothing a test does can reach a real network.
//
// Chromium runs in the namespace with the host. It reaches the X server
// through the socket file /tmp/.X11-unix/X<n>: abstract Unix sockets belong to
// a network namespace, so the display's abstract socket is refused in there
// and libxcb falls back to the file. Mapped to root, the host starts Chromium
// with --no-sandbox as it does for any root user. The test reaches ports
// inside through the launcher's Unix-socket relays (netns-launcher.ts): the
// DevTools port is offered again on the outer loopback under the same number,
// and other ports are called directly over their socket file.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request, type IncomingHttpHeaders, type OutgoingHttpHeaders } from 'node:http';
import { createConnection, createServer, type Server, type Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium, type Browser, type Page } from 'playwright-core';
import ts from 'typescript';
import {
  devtoolsAnswered,
  exited,
  exitedWithin,
  freePort,
  hostBinary,
  pageEndingWith,
  waitUntil,
} from './harness';

const STARTUP_TIMEOUT_MS = 60_000;
const EXIT_GRACE_MS = 5_000;

export interface InsideReply {
  status: number;
  headers: IncomingHttpHeaders;
  body: string;
}

export interface NamespacedHost {
  browser: Browser;
  mainPage: Page;
  output(): string;
  // One HTTP/1.1 request to 127.0.0.1:<port> inside the namespace, sent with
  // exactly the given headers (Host included). The port must have been named
  // in insidePorts.
  requestInside(
    port: number,
    method: string,
    path: string,
    headers: OutgoingHttpHeaders,
    body?: string,
  ): Promise<InsideReply>;
  // A plain connection to 127.0.0.1:<port> inside, held open until destroyed
  // (a phone that keeps its connection). The port must be in insidePorts.
  openInside(port: number): Promise<Socket>;
  // Resolves once the host has ended on its own, with its exit code (null
  // when a signal ended it), or with 'running' after timeoutMs.
  exitWithin(timeoutMs: number): Promise<number | null | 'running'>;
  stop(): Promise<void>;
}

function splice(a: Socket, b: Socket): void {
  a.pipe(b);
  b.pipe(a);
  a.once('error', () => b.destroy());
  b.once('error', () => a.destroy());
}

// Fails the test loudly: a skipped run would hide that nothing was checked.
function requirePrivateNetwork(): void {
  try {
    execFileSync('unshare', ['--net', '--map-root-user', 'true'], { stdio: 'pipe' });
  } catch (error) {
    const stderr = (error as { stderr?: Buffer }).stderr?.toString() ?? String(error);
    throw new Error(
      `unshare --net --map-root-user failed: these tests need unprivileged user and network namespaces.\n${stderr}`,
      { cause: error },
    );
  }
}

function requireDisplaySocketFile(): void {
  const display = process.env.DISPLAY ?? '';
  const number = /^(?:unix)?:(\d+)(?:\.\d+)?$/.exec(display)?.[1];
  if (number === undefined) {
    throw new Error(
      `DISPLAY=${display} is not a local X display; inside a network namespace X is reached only through /tmp/.X11-unix.`,
    );
  }
  if (!existsSync(`/tmp/.X11-unix/X${number}`)) {
    throw new Error(
      `The X server of DISPLAY=${display} has no socket file /tmp/.X11-unix/X${number}.`,
    );
  }
}

// The launcher is a TypeScript module like the rest; Node runs it as JavaScript.
function writeLauncher(workDir: string): string {
  const source = readFileSync(resolve(import.meta.dirname, 'netns-launcher.ts'), 'utf8');
  const { outputText } = ts.transpileModule(source, {
    compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
  });
  const path = join(workDir, 'netns-launcher.mjs');
  writeFileSync(path, outputText);
  return path;
}

export async function startHostInNetns(options: {
  insidePorts: number[];
}): Promise<NamespacedHost> {
  requirePrivateNetwork();
  requireDisplaySocketFile();
  const workDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-netns-'));
  const socketDir = join(workDir, 'sockets');
  mkdirSync(socketDir);
  const appDataDir = join(workDir, 'appdata');
  const profileDir = join(workDir, 'profile');
  const launcher = writeLauncher(workDir);
  // Every port is free in a fresh namespace; the DevTools number must also be
  // free outside, where its relay listens.
  const devtoolsPort = await freePort();
  const bridgePort = await freePort();
  const socketFor = (port: number) => join(socketDir, `tcp-${port}.sock`);

  let log = '';
  // In a session of its own, so a launcher that does not end can be killed
  // together with the host and Chromium.
  const child = spawn(
    'unshare',
    [
      '--net',
      '--map-root-user',
      '/bin/sh',
      '-c',
      'PATH="$PATH:/usr/sbin:/sbin" ip link set lo up && exec "$@"',
      'sh',
      process.execPath,
      launcher,
      socketDir,
      [devtoolsPort, ...options.insidePorts].join(','),
      hostBinary(),
    ],
    {
      env: {
        ...process.env,
        APPDATA: appDataDir,
        QUARN_TEST_MODE: '1',
        QUARN_DEVTOOLS_PORT: String(devtoolsPort),
        QUARN_BRIDGE_PORT: String(bridgePort),
        QUARN_PROFILE_DIR: profileDir,
      },
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
    },
  );
  child.stdout?.on('data', (chunk: Buffer) => (log += chunk.toString()));
  child.stderr?.on('data', (chunk: Buffer) => (log += chunk.toString()));
  const context = () => `host exit: ${child.exitCode ?? child.signalCode ?? 'running'}\n${log}`;

  const devtoolsRelay: Server = createServer((client) =>
    splice(client, createConnection(socketFor(devtoolsPort))),
  );
  await new Promise<void>((resolve, reject) => {
    devtoolsRelay.once('error', reject);
    devtoolsRelay.listen(devtoolsPort, '127.0.0.1', resolve);
  });

  const stopChild = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      const timer = setTimeout(() => {
        try {
          process.kill(-child.pid!, 'SIGKILL');
        } catch {
          // Already gone.
        }
      }, EXIT_GRACE_MS);
      await exited(child);
      clearTimeout(timer);
    }
  };
  const cleanUp = async () => {
    await stopChild();
    await new Promise<void>((resolve) => devtoolsRelay.close(() => resolve()));
    rmSync(workDir, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  };

  try {
    await waitUntil(
      'the DevTools endpoint answered',
      () => devtoolsAnswered(devtoolsPort),
      STARTUP_TIMEOUT_MS,
      context,
      child,
    );
    const browser = await chromium.connectOverCDP(`http://127.0.0.1:${devtoolsPort}`);
    const mainPage = await waitUntil(
      'the main page appeared',
      () => Promise.resolve(pageEndingWith(browser, '/index.html')),
      STARTUP_TIMEOUT_MS,
      context,
      child,
    );

    const requestInside = (
      port: number,
      method: string,
      path: string,
      headers: OutgoingHttpHeaders,
      body?: string,
    ) =>
      new Promise<InsideReply>((resolve, reject) => {
        const outgoing = request(
          { socketPath: socketFor(port), method, path, headers, setHost: false, agent: false },
          (incoming) => {
            let text = '';
            incoming.setEncoding('utf8');
            incoming.on('data', (chunk: string) => (text += chunk));
            incoming.on('end', () =>
              resolve({ status: incoming.statusCode ?? 0, headers: incoming.headers, body: text }),
            );
            incoming.on('error', reject);
          },
        );
        outgoing.on('error', reject);
        outgoing.end(body);
      });

    const openInside = (port: number) =>
      new Promise<Socket>((resolve, reject) => {
        const socket = createConnection(socketFor(port));
        socket.once('connect', () => resolve(socket));
        socket.once('error', reject);
      });

    const exitWithin = (timeoutMs: number) => exitedWithin(child, timeoutMs);

    return {
      browser,
      mainPage,
      output: () => log,
      requestInside,
      openInside,
      exitWithin,
      stop: async () => {
        await browser.close().catch(() => {});
        await cleanUp();
      },
    };
  } catch (error) {
    await cleanUp();
    throw error;
  }
}
