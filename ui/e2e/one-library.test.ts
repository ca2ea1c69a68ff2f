// One library, one program: a second start while Quarn runs (a double click
// on the launcher, a restart while the old process still closes) touches
// nothing in the data folder, brings the running window forward and ends; a
// kill -9 of the running one lets the next start in.
import { spawn } from 'node:child_process';
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { freePort, hostBinary, startHost } from './harness';
import { hostSql, until } from './shell';

interface Ended {
  code: number | null;
  stderr: string;
}

// A second host on the same data folder, run to its end.
async function secondStart(appDataDir: string): Promise<Ended> {
  const profileDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-second-profile-'));
  try {
    const child = spawn(hostBinary(), [], {
      env: {
        ...process.env,
        APPDATA: appDataDir,
        QUARN_TEST_MODE: '1',
        QUARN_BRIDGE_PORT: String(await freePort()),
        QUARN_PROFILE_DIR: profileDir,
      },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let stderr = '';
    child.stderr.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
    const code = await new Promise<number | null>((resolve) => child.once('exit', resolve));
    return { code, stderr };
  } finally {
    rmSync(profileDir, { recursive: true, force: true });
  }
}

const SONG =
  "INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES ($1, $2, '', 'x', 'x')";

describe('one process per library', () => {
  const appDataDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-one-library-'));
  const data = join(appDataDir, 'Quarn');
  afterAll(() => rmSync(appDataDir, { recursive: true, force: true }));

  it('a second start with a staged restore and an import in progress loses nothing', async () => {
    const first = await startHost({ appDataDir });
    try {
      await until(first.mainPage, 'window.__QUARN_SHELL__ !== undefined');
      const sql = hostSql(first.mainPage);
      await sql(SONG, ['before', 'Written before the second start']);

      // A restore staged (a library of its own) and an import mid-copy.
      const staged = join(data, '.restore-staging', 'data', 'quarn.db');
      mkdirSync(join(staged, '..'), { recursive: true });
      // The library as it is now (checkpointed, so the file alone holds it).
      await sql('PRAGMA wal_checkpoint(TRUNCATE)');
      copyFileSync(join(data, 'quarn.db'), staged);
      writeFileSync(join(data, 'pending-restore.json'), '{"version":1}');
      const partial = join(
        data,
        'media',
        '5b0e7a3c-1f2d-4c5b-9a8e-0d1c2b3a4f5e',
        '.incoming.partial',
      );
      mkdirSync(join(partial, '..'), { recursive: true });
      writeFileSync(partial, 'half a video');
      const database = statSync(join(data, 'quarn.db')).ino;

      const second = await secondStart(appDataDir);
      expect(second.code).not.toBe(0);
      expect(second.stderr).toContain('its window was brought to the front');

      expect(existsSync(join(data, 'pending-restore.json'))).toBe(true);
      expect(existsSync(staged)).toBe(true);
      expect(existsSync(partial)).toBe(true);
      expect(existsSync(join(data, 'quarn.db-wal'))).toBe(true);
      expect(statSync(join(data, 'quarn.db')).ino).toBe(database);
      // The first copy's later writes land in the library it has open.
      await sql(SONG, ['after', 'Written after the second start']);
      const titles = await sql<{ id: string }>('SELECT id FROM songs ORDER BY id');
      expect(titles.map((row) => row.id)).toEqual(['after', 'before']);
    } finally {
      await first.kill();
      await first.stop();
    }
  });

  it('a kill -9 of the running copy lets the next start take the library', async () => {
    const next = await startHost({ appDataDir });
    try {
      await until(next.mainPage, 'window.__QUARN_SHELL__ !== undefined');
      // It held the library, so the restore staged above was applied at its start.
      expect(existsSync(join(data, 'pending-restore.json'))).toBe(false);
      const titles = await hostSql(next.mainPage)<{ id: string }>(
        'SELECT id FROM songs ORDER BY id',
      );
      expect(titles.map((row) => row.id)).toEqual(['before']);
    } finally {
      await next.stop();
    }
  });
});
