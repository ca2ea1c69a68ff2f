// The themes repository and the theme record list on a real migrated database.
import Database from 'better-sqlite3';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { applyMigrations, migrationFiles, overSqlite } from '../../core/db/testing/sqlite-database';
import { createThemeRepository } from './theme-repository';
import { DEFAULT_PARTICLE_SETTINGS } from './theme-look';
import {
  markAllSynced,
  openTestRepositories,
  rowOf,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
});
afterEach(() => t.close());

describe('themes.create', () => {
  it('takes the table defaults for absent look fields and is never built-in', async () => {
    const theme = await t.repos.themes.create({
      title: '  Evening ',
      background: 'custom',
      customColor: '#223344',
    });
    expect(theme).toMatchObject({
      title: 'Evening',
      background: 'custom',
      customColor: '#223344',
      customFontPx: null,
      transition: 'fade',
      fontSize: 'l',
      effect: 'none',
      textCase: 'normal',
      fontWeight: 'medium',
      fontFamily: 'outfit',
      isDefault: false,
    });
    expect(rowOf(t.db, 'themes', theme.id)).toMatchObject({ is_default: 0, sync_dirty: 1 });
  });
});

describe('themes.update', () => {
  it('clears the custom colour only on an explicit null and keeps other nulls', async () => {
    const theme = await t.repos.themes.create({
      title: 'T',
      customColor: '#112233',
      customFontPx: 90,
      fontSize: 'custom',
    });
    markAllSynced(t.db, 'themes');
    const kept = await t.repos.themes.update(theme.id, { title: ' Renamed ', fontSize: null });
    expect(kept).toMatchObject({
      title: 'Renamed',
      customColor: '#112233',
      customFontPx: 90,
      fontSize: 'custom',
    });
    expect(rowOf(t.db, 'themes', theme.id).sync_dirty).toBe(1);

    const cleared = await t.repos.themes.update(theme.id, { customColor: null, effect: 'karaoke' });
    expect(rowOf(t.db, 'themes', theme.id)).toMatchObject({
      custom_color: null,
      custom_font_px: 90,
      effect: 'karaoke',
    });
    expect(cleared.effect).toBe('karaoke');
  });

  it.each([
    [
      'edit',
      (id: string) => t.repos.themes.update(id, { title: 'Mine' }),
      'Built-in themes cannot be edited.',
    ],
    ['delete', (id: string) => t.repos.themes.delete(id), 'Built-in themes cannot be deleted.'],
  ])('refuses to %s a built-in theme', async (_case, act, sentence) => {
    markAllSynced(t.db, 'themes');
    await expect(act('theme-navy')).rejects.toThrow(sentence);
    expect(rowOf(t.db, 'themes', 'theme-navy')).toMatchObject({
      title: 'Navy',
      deleted_at: null,
      sync_dirty: 0,
    });
  });

  it('refuses a missing theme', async () => {
    await expect(t.repos.themes.update('nope', { title: 'x' })).rejects.toThrow('Theme not found.');
  });
});

describe('themes.delete, list and listThemeRecords', () => {
  it('soft-deletes once; a repeated delete changes nothing', async () => {
    const theme = await t.repos.themes.create({ title: 'Gone' });
    await t.repos.themes.delete(theme.id);
    const first = rowOf(t.db, 'themes', theme.id);
    expect(first.deleted_at).toBe(first.updated_at);
    markAllSynced(t.db, 'themes');
    await t.repos.themes.delete(theme.id);
    expect(rowOf(t.db, 'themes', theme.id)).toEqual({ ...first, sync_dirty: 0 });
  });

  it('orders built-ins first, then titles in byte order; only the records list keeps deleted ones', async () => {
    for (const title of ['b theme', 'B theme', 'a theme', 'Zed'])
      await t.repos.themes.create({ title });
    const deleted = await t.repos.themes.create({ title: 'A deleted' });
    await t.repos.themes.delete(deleted.id);

    const titles = (await t.repos.themes.list()).map((theme) => theme.title);
    expect(titles).toEqual(['Mist', 'Navy', 'Void', 'B theme', 'Zed', 'a theme', 'b theme']);
    const records = (await t.repos.listThemeRecords()).map((theme) => theme.title);
    expect(records).toEqual([
      'Mist',
      'Navy',
      'Void',
      'A deleted',
      'B theme',
      'Zed',
      'a theme',
      'b theme',
    ]);
    expect(await t.repos.themes.get(deleted.id)).toBeNull();
  });
});

describe('the motion fields: scroll speed and particles', () => {
  const snow = {
    ...DEFAULT_PARTICLE_SETTINGS,
    enabled: true,
    kind: 'snow' as const,
    colorMode: 'custom' as const,
    color: '#aabbcc',
    opacity: 40,
  };

  it('stores them on create and update, keeps them when a patch leaves them out', async () => {
    const theme = await t.repos.themes.create({ title: 'Winter', scrollSpeed: 90, particle: snow });
    expect(theme).toMatchObject({ scrollSpeed: 90, particle: snow });
    expect(rowOf(t.db, 'themes', theme.id)).toMatchObject({ scroll_speed: 90 });
    expect(JSON.parse(rowOf(t.db, 'themes', theme.id).particle as string)).toEqual(snow);

    const renamed = await t.repos.themes.update(theme.id, { title: 'Deep winter' });
    expect(renamed).toMatchObject({ scrollSpeed: 90, particle: snow });

    // Particles off is stored as no settings at all.
    const off = await t.repos.themes.update(theme.id, {
      scrollSpeed: 12,
      particle: { ...snow, enabled: false },
    });
    expect(off).toMatchObject({ scrollSpeed: 12, particle: DEFAULT_PARTICLE_SETTINGS });
    expect(rowOf(t.db, 'themes', theme.id)).toMatchObject({ scroll_speed: 12, particle: null });
  });

  it.each<[string, Record<string, unknown>, string]>([
    ['a scroll speed of 11', { scrollSpeed: 11 }, 'Scroll speed must be 12 to 160'],
    ['a scroll speed of 12.5', { scrollSpeed: 12.5 }, 'Scroll speed must be 12 to 160'],
    [
      'a custom particle colour that does not read',
      { particle: { ...snow, color: 'red' } },
      'Choose a custom particle color',
    ],
  ])('refuses %s and writes nothing', async (_case, motion, sentence) => {
    await expect(t.repos.themes.create({ title: 'Bad', ...motion })).rejects.toThrow(sentence);
    const theme = await t.repos.themes.create({ title: 'Good' });
    markAllSynced(t.db, 'themes');
    await expect(t.repos.themes.update(theme.id, motion)).rejects.toThrow(sentence);
    expect(rowOf(t.db, 'themes', theme.id)).toMatchObject({
      scroll_speed: 48,
      particle: null,
      sync_dirty: 0,
    });
    expect(await t.repos.themes.list()).toHaveLength(4);
  });

  it('reads rows written before the columns existed, and unreadable particle text, as 48 and off', async () => {
    const sqlite = new Database(':memory:');
    const names = migrationFiles();
    const last = names.indexOf('0016_theme_motion.sql');
    applyMigrations(sqlite, names.slice(0, last));
    sqlite
      .prepare(
        `INSERT INTO themes (id, title, background, effect, created_at, updated_at)
         VALUES ('older', 'Older', 'navy', 'karaoke', '2025-01-01', '2025-01-01')`,
      )
      .run();
    applyMigrations(sqlite, names.slice(last));
    const older = overSqlite(sqlite);
    try {
      const themes = createThemeRepository({
        database: () => Promise.resolve(older.database),
        resolveMediaPath: () => Promise.reject(new Error('no media')),
        resolveMediaPaths: () => Promise.reject(new Error('no media')),
        mediaOrigin: () => '',
      });
      expect(await themes.get('older')).toMatchObject({
        background: 'navy',
        effect: 'karaoke',
        scrollSpeed: 48,
        particle: DEFAULT_PARTICLE_SETTINGS,
      });
      // Valid JSON that is not particle settings: the reader keeps the defaults.
      sqlite.prepare(`UPDATE themes SET particle = '"snow"' WHERE id = 'older'`).run();
      expect((await themes.get('older'))?.particle).toEqual(DEFAULT_PARTICLE_SETTINGS);
      expect(
        sqlite.prepare(`SELECT value FROM meta WHERE key = 'schema_version'`).pluck().get(),
      ).toBe(String(Number.parseInt(names.at(-1) ?? '', 10)));
    } finally {
      older.close();
    }
  });
});
