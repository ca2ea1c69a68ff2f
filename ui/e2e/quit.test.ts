// Closing the operator window ends the program whatever it is doing: the
// clicker serving phones that keep their connections open, the automatic
// backup of a large library half written, a media import mid-copy. What the
// interrupted work left behind is cleared by the next start, as after a kill.
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { startHost } from './harness';
import { startHostInNetns } from './netns-host';
import { inPage, until } from './shell';

const CLICKER_PORT = 17890;
// A program that waits for its work never ends within this (the clicker's
// idle watchdog alone would hold it 45 minutes); one that does not ends in
// well under a second, as docs/performance.md records.
const END_BOUND_MS = 15_000;

function namesBelow(folder: string): string[] {
  try {
    return readdirSync(folder, { recursive: true, encoding: 'utf8' });
  } catch {
    return [];
  }
}

async function waitFor(what: string, check: () => boolean, timeoutMs = 60_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`${what} within ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

describe('closing the operator window', () => {
  it('ends the program while phones hold their clicker connections open', async () => {
    const host = await startHostInNetns({ insidePorts: [CLICKER_PORT] });
    try {
      await until(host.mainPage, 'window.__QUARN_SHELL__ !== undefined');
      await inPage(
        host.mainPage,
        `return shell.invoke('start_clicker_server', { deckOwned: false });`,
      );
      // One phone in the middle of sending a request, one idle between two.
      const halfway = await host.openInside(CLICKER_PORT);
      halfway.write('GET / HTTP/1.1\r\nHost: 127.0.0.1:17890\r\n');
      const idle = await host.openInside(CLICKER_PORT);
      idle.write('GET /health HTTP/1.1\r\nHost: 127.0.0.1:17890\r\n\r\n');
      await new Promise<void>((resolve) => idle.once('data', () => resolve()));

      const closed = Date.now();
      await host.mainPage.close({ runBeforeUnload: true });
      const outcome = await host.exitWithin(END_BOUND_MS);
      expect(outcome, host.output()).toBe(0);
      console.log(`ended ${Date.now() - closed} ms after the close, clicker serving two phones`);
      halfway.destroy();
      idle.destroy();
    } finally {
      await host.stop();
    }
  });

  it('ends the program during the automatic backup without waiting for it', async () => {
    const appDataDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-quit-backup-'));
    try {
      // Incompressible media, so the backup at start takes many seconds.
      const media = join(appDataDir, 'Quarn', 'media', '1111');
      mkdirSync(media, { recursive: true });
      writeFileSync(join(media, 'organ.mp3'), randomBytes(384 << 20));
      const backups = join(appDataDir, 'Quarn', 'backups');
      const finished = () =>
        namesBelow(backups).filter((n) => n.endsWith('.quarn.zip') && !n.startsWith('.'));

      const host = await startHost({ appDataDir });
      try {
        await waitFor('the automatic backup started', () => namesBelow(backups).length > 0);
        expect(finished()).toEqual([]);
        const closed = Date.now();
        await host.mainPage.close({ runBeforeUnload: true });
        const outcome = await host.exitWithin(END_BOUND_MS);
        expect(outcome, host.output()).toBe(0);
        console.log(`ended ${Date.now() - closed} ms after the close, backup running`);
        // The program did not wait for the backup: it neither finished nor
        // cleared its scratch files (the next backup does, as after a kill).
        expect(finished()).toEqual([]);
        expect(namesBelow(backups).length).toBeGreaterThan(0);
      } finally {
        await host.stop();
      }
    } finally {
      rmSync(appDataDir, { recursive: true, force: true });
    }
  });

  it('ends the program during a media import, and the next start removes the partial copy', async () => {
    const appDataDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-quit-import-'));
    const outside = mkdtempSync(join(tmpdir(), 'quarn-e2e-quit-source-'));
    try {
      // A large video: its ISO media header, then a sparse run of zeros.
      const video = join(outside, 'Service recording.mp4');
      writeFileSync(video, Buffer.from('\0\0\0\x18ftypisom', 'latin1'));
      truncateSync(video, 3 * 1024 ** 3);
      const answers = join(outside, 'answers.txt');
      writeFileSync(answers, `path ${video}\n`);
      const mediaFolder = join(appDataDir, 'Quarn', 'media');
      const partials = () => namesBelow(mediaFolder).filter((n) => n.endsWith('.incoming.partial'));

      const host = await startHost({ appDataDir, env: { QUARN_TEST_DIALOG_ANSWERS: answers } });
      try {
        await until(host.mainPage, 'window.__QUARN_SHELL__ !== undefined');
        // Started, not awaited: the window closes while the copy runs.
        await inPage(
          host.mainPage,
          `shell.invoke('pick_and_import_media_files').catch(() => {}); return null;`,
        );
        await waitFor('the copy started', () => partials().length > 0);
        const closed = Date.now();
        await host.mainPage.close({ runBeforeUnload: true });
        const outcome = await host.exitWithin(END_BOUND_MS);
        expect(outcome, host.output()).toBe(0);
        console.log(`ended ${Date.now() - closed} ms after the close, import running`);
        // It did not wait for the copy, which takes seconds for this file.
        expect(partials().length).toBeGreaterThan(0);
      } finally {
        await host.stop();
      }

      // Whatever the copy reached, the next start leaves no partial file.
      const next = await startHost({ appDataDir });
      try {
        await until(next.mainPage, 'window.__QUARN_SHELL__ !== undefined');
        expect(partials()).toEqual([]);
      } finally {
        await next.stop();
      }
    } finally {
      rmSync(appDataDir, { recursive: true, force: true });
      rmSync(outside, { recursive: true, force: true });
    }
  });
});
