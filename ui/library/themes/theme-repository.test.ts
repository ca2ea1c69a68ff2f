// The themes repository and the theme record list on a real migrated database.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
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
