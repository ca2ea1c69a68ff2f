// The slide-deck repository on a real migrated database.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { SLIDES_UNREADABLE } from './slide-deck-repository';
import { scenes, textScene } from './testing/scenes';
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

const COUNT = 'Slide count must be between 1 and 40.';

describe('slides.create', () => {
  it('stores the scenes and answers the deck with its count', async () => {
    const deck = await t.repos.slides.create({ title: ' Welcome ', scenes: scenes(3) });
    expect(deck).toMatchObject({ title: 'Welcome', slideCount: 3 });
    expect(deck.scenes.map((scene) => scene.id)).toEqual(['s0', 's1', 's2']);
    expect(rowOf(t.db, 'slide_decks', deck.id).sync_dirty).toBe(1);
  });

  it.each([
    ['a blank title', { title: '  ', scenes: scenes(1) }, 'Title is required.'],
    ['no scenes', { title: 'D', scenes: [] }, COUNT],
    ['41 scenes', { title: 'D', scenes: scenes(41) }, COUNT],
  ])('refuses %s', async (_case, input, sentence) => {
    await expect(t.repos.slides.create(input)).rejects.toThrow(sentence);
  });
});

describe('slides.update', () => {
  it('refuses 41 scenes like create, so a deck never reads back empty', async () => {
    const deck = await t.repos.slides.create({ title: 'D', scenes: scenes(2) });
    markAllSynced(t.db, 'slide_decks');
    await expect(t.repos.slides.update(deck.id, { scenes: scenes(41) })).rejects.toThrow(COUNT);
    expect((await t.repos.slides.get(deck.id))?.slideCount).toBe(2);
    expect(rowOf(t.db, 'slide_decks', deck.id).sync_dirty).toBe(0);
  });

  it('keeps absent or null fields and marks the row', async () => {
    const deck = await t.repos.slides.create({ title: 'D', scenes: scenes(2) });
    markAllSynced(t.db, 'slide_decks');
    const renamed = await t.repos.slides.update(deck.id, { title: ' New ', scenes: null });
    expect(renamed).toMatchObject({ title: 'New', slideCount: 2 });
    const replaced = await t.repos.slides.update(deck.id, { scenes: [textScene('only')] });
    expect(replaced).toMatchObject({ title: 'New', slideCount: 1 });
    expect(rowOf(t.db, 'slide_decks', deck.id).sync_dirty).toBe(1);
  });

  it('refuses a missing deck', async () => {
    await expect(t.repos.slides.update('nope', { title: 'x' })).rejects.toThrow(
      'Slides not found.',
    );
  });
});

describe('slides.list, get and delete', () => {
  it('reads a deck with an invalid scene as empty and lists newest update first', async () => {
    const older = await t.repos.slides.create({ title: 'Older', scenes: scenes(1) });
    t.db.sqlite
      .prepare("UPDATE slide_decks SET scenes = ?, updated_at = '2000-01-01' WHERE id = ?")
      .run(JSON.stringify([{ id: 'bad id!' }]), older.id);
    await t.repos.slides.create({ title: 'Newer', scenes: scenes(2) });

    const list = await t.repos.slides.list();
    expect(list.map((deck) => [deck.title, deck.slideCount])).toEqual([
      ['Newer', 2],
      ['Older', 0],
    ]);
    expect(list[0]).not.toHaveProperty('scenes');
    expect(await t.repos.slides.get(older.id)).toMatchObject({ scenes: [], readable: false });
  });

  it('writes no scenes over a deck it could not read, but keeps a rename', async () => {
    const deck = await t.repos.slides.create({ title: 'D', scenes: scenes(2) });
    const stored = JSON.stringify([{ ...scenes(1)[0], background: { type: 'pattern' } }]);
    t.db.sqlite.prepare('UPDATE slide_decks SET scenes = ? WHERE id = ?').run(stored, deck.id);
    markAllSynced(t.db, 'slide_decks');
    await expect(t.repos.slides.update(deck.id, { scenes: scenes(1) })).rejects.toThrow(
      SLIDES_UNREADABLE,
    );
    expect(rowOf(t.db, 'slide_decks', deck.id)).toMatchObject({ scenes: stored, sync_dirty: 0 });
    await t.repos.slides.update(deck.id, { title: 'Renamed' });
    expect(rowOf(t.db, 'slide_decks', deck.id)).toMatchObject({ title: 'Renamed', scenes: stored });
  });

  it('soft-deletes a deck', async () => {
    const deck = await t.repos.slides.create({ title: 'D', scenes: scenes(1) });
    markAllSynced(t.db, 'slide_decks');
    await t.repos.slides.delete(deck.id);
    expect(await t.repos.slides.get(deck.id)).toBeNull();
    expect(rowOf(t.db, 'slide_decks', deck.id)).toMatchObject({ sync_dirty: 1 });
  });

  it('fails as a whole when a row’s scenes are not JSON', async () => {
    const deck = await t.repos.slides.create({ title: 'D', scenes: scenes(1) });
    t.db.sqlite.prepare("UPDATE slide_decks SET scenes = 'nope' WHERE id = ?").run(deck.id);
    await expect(t.repos.slides.list()).rejects.toThrow(SyntaxError);
  });
});
