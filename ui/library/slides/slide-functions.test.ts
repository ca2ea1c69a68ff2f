// Templates, the slide-deck server functions and the picture upload, over a
// real migrated database.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openTestRepositories,
  rowOf,
  TEST_ORIGIN,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import type { SceneTextElement, SlideScene } from './scene-types';
import { SLIDES_UNREADABLE } from './slide-deck-repository';
import { slideFunctions, type SlideFunctions } from './slide-functions';
import { PLACEHOLDER_WORKSPACE_ID } from './slide-image-path';
import { uploadSlideImage, type SlideImageStore } from './slide-image-store';
import { duplicateScene, SLIDE_TEMPLATES, sceneFromTemplate } from './slide-templates';

let t: TestRepositories;
let fns: SlideFunctions;
beforeEach(() => {
  t = openTestRepositories();
  fns = slideFunctions({
    slides: t.repos.slides,
    images: t.repos.slideImages,
    listThemeRecords: () => t.repos.listThemeRecords(),
  });
});
afterEach(() => t.close());

const texts = (scene: SlideScene) =>
  scene.elements.map((element) => (element as SceneTextElement).text);

function ids(scene: SlideScene): string[] {
  return [scene.id, ...scene.elements.map((element) => element.id)];
}

describe('slide templates', () => {
  it.each([
    ['blank', 'void', []],
    ['welcome', 'signal', ['Welcome', "We're glad you're here"]],
    [
      'announcement',
      'navy',
      ['ANNOUNCEMENT', 'Youth night this Friday', '7 PM · Main hall\nPizza, games, and worship.'],
    ],
    ['sermon', 'void', ['POINT 1', 'Grace meets us where we are.', 'Ephesians 2:8']],
    ['poster', 'void', []],
    [undefined, 'void', []],
  ])('%s gives a %s stage with its texts', (id, background, expected) => {
    const scene = sceneFromTemplate(id);
    expect(scene.background).toEqual({
      type: 'theme',
      background,
      themeId: null,
      customColor: null,
    });
    expect(texts(scene)).toEqual(expected);
  });

  it('makes fresh ids every time, and a duplicate renews every id', () => {
    const seen = new Set<string>();
    for (const template of SLIDE_TEMPLATES) {
      for (const scene of [template.scene(), template.scene()]) {
        const copy = duplicateScene(scene);
        for (const id of [...ids(scene), ...ids(copy)]) {
          expect(seen.has(id)).toBe(false);
          seen.add(id);
        }
        expect(texts(copy)).toEqual(texts(scene));
      }
    }
  });
});

describe('createSlideDeckFn', () => {
  it('creates a deck with one scene of the template', async () => {
    const { deck } = await fns.createSlideDeckFn({
      data: { title: ' Sermon point ', template: 'sermon' },
    });
    expect(deck).toMatchObject({
      title: 'Sermon point',
      kind: 'slides',
      slides: [],
      slideCount: 1,
    });
    expect(texts(deck.scenes[0]!)).toEqual([
      'POINT 1',
      'Grace meets us where we are.',
      'Ephesians 2:8',
    ]);
    expect((await t.repos.slides.get(deck.id))?.scenes).toEqual(deck.scenes);
  });

  it.each([
    ['a request that is no object', 'x', 'Unable to create slides'],
    ['a blank title', { title: '  ', template: 'blank' }, 'Title must be 1 to 200 characters'],
    ['a missing title', { template: 'blank' }, 'Enter a title'],
    ['a 201-character title', { title: 'x'.repeat(201) }, 'Title must be 1 to 200 characters'],
  ])('refuses %s', async (_case, data, sentence) => {
    await expect(fns.createSlideDeckFn({ data })).rejects.toThrow(sentence);
  });
});

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10, 1, 2, 3]);

describe('uploadSlideImage and the deck functions', () => {
  it('stores a picture, saves it in the deck and loads it back with its URL', async () => {
    const { deck } = await fns.createSlideDeckFn({
      data: { title: 'Pictures', template: 'blank' },
    });
    const image = await uploadSlideImage(
      t.repos.slideImages,
      PLACEHOLDER_WORKSPACE_ID,
      deck.id,
      new Blob([PNG]),
      'image/png',
    );
    expect(image.path).toMatch(
      new RegExp(`^${PLACEHOLDER_WORKSPACE_ID}/${deck.id}/s-[0-9a-f-]{36}\\.png$`),
    );
    expect(image.src).toBe(
      `${TEST_ORIGIN}/asset/${encodeURIComponent(`/data/Quarn/media/slides/${image.path}`)}`,
    );
    expect(t.slideImageBytes.get(`slides/${image.path}`)).toEqual(PNG);

    const scene: SlideScene = {
      id: 'one',
      background: { type: 'image', image: { path: image.path, src: '' }, fit: 'cover', dim: 20 },
      elements: [
        {
          id: 'pic',
          type: 'image',
          x: 10,
          y: 10,
          w: 40,
          h: 40,
          image: { path: image.path, src: '' },
          fit: 'contain',
        },
      ],
    };
    await fns.saveSlideDeckFn({ data: { deckId: deck.id, title: 'Pictures', scenes: [scene] } });
    // The stored deck reads back whole: a picture never empties it.
    expect((await t.repos.slides.list())[0]?.slideCount).toBe(1);

    const loaded = await fns.loadSlideDeckFn({ data: { deckId: deck.id } });
    expect(loaded.workspaceId).toBe(PLACEHOLDER_WORKSPACE_ID);
    const [shown] = loaded.deck.scenes;
    expect(shown?.background).toMatchObject({ image: { path: image.path, src: image.src } });
    expect(shown?.elements[0]).toMatchObject({ image: { path: image.path, src: image.src } });
    expect(loaded.themes.length).toBeGreaterThan(0);

    // The run deck reads the same deck through a program with the URLs filled.
    const program = await t.repos.programs.create({ title: 'Sunday', scheduledOn: null });
    const owned = await t.repos.programs.addSlideDeck({
      programId: program.id,
      slideDeckId: deck.id,
    });
    expect(owned.items[0]?.cue.scenes[0]?.elements[0]).toMatchObject({ image: { src: image.src } });
  });

  it.each([
    ['an SVG', new Blob(['<svg/>']), 'image/svg+xml', 'Use a JPEG, PNG, WebP, or GIF image'],
    [
      'a picture over 8 MiB',
      new Blob([new Uint8Array(8_388_609)]),
      'image/png',
      'That image is too large (8 MB max)',
    ],
  ])('refuses %s before anything is stored', async (_case, blob, type, sentence) => {
    await expect(
      uploadSlideImage(
        t.repos.slideImages,
        PLACEHOLDER_WORKSPACE_ID,
        crypto.randomUUID(),
        blob,
        type,
      ),
    ).rejects.toThrow(sentence);
    expect(t.slideImageBytes.size).toBe(0);
  });

  it('reports a store failure and a missing URL in its own words', async () => {
    const failing = { write: () => Promise.reject('Disk full'), src: () => Promise.resolve('x') };
    const unsigned = { write: () => Promise.resolve('slides/x'), src: () => Promise.resolve('') };
    const deckId = crypto.randomUUID();
    const upload = (store: SlideImageStore) =>
      uploadSlideImage(store, PLACEHOLDER_WORKSPACE_ID, deckId, new Blob([PNG]), 'image/png');
    await expect(upload(failing)).rejects.toThrow('Unable to upload image (Disk full)');
    await expect(upload(unsigned)).rejects.toThrow('Unable to upload image (signing failed)');
  });

  it('refuses an invalid scene list and leaves the stored deck as it was', async () => {
    const { deck } = await fns.createSlideDeckFn({ data: { title: 'Keep', template: 'welcome' } });
    const before = rowOf(t.db, 'slide_decks', deck.id);
    const bad = {
      ...deck.scenes[0],
      elements: [{ id: 'x', type: 'text', x: 0, y: 0, w: 10, h: 10, color: 'red' }],
    };
    for (const scenes of [
      [bad],
      [],
      'nope',
      [
        {
          ...deck.scenes[0],
          background: {
            type: 'image',
            image: { path: 'local/a/s-b.png', src: '' },
            fit: 'cover',
            dim: 0,
          },
        },
      ],
    ]) {
      await expect(
        fns.saveSlideDeckFn({ data: { deckId: deck.id, title: 'Keep', scenes } }),
      ).rejects.toThrow('Unable to save slides');
    }
    expect(rowOf(t.db, 'slide_decks', deck.id)).toEqual(before);
  });

  it('neither opens nor saves over a stored deck whose scenes fail validation', async () => {
    const { deck } = await fns.createSlideDeckFn({ data: { title: 'Kept', template: 'welcome' } });
    // An element kind this version does not know, as a newer one might store.
    const stored = JSON.stringify([
      { ...deck.scenes[0], elements: [{ ...deck.scenes[0]!.elements[0], type: 'video' }] },
    ]);
    t.db.sqlite.prepare('UPDATE slide_decks SET scenes = ? WHERE id = ?').run(stored, deck.id);
    const before = rowOf(t.db, 'slide_decks', deck.id);

    await expect(fns.loadSlideDeckFn({ data: { deckId: deck.id } })).rejects.toThrow(
      SLIDES_UNREADABLE,
    );
    const blank = [sceneFromTemplate('blank')];
    await expect(
      fns.saveSlideDeckFn({ data: { deckId: deck.id, title: 'Kept', scenes: blank } }),
    ).rejects.toThrow(SLIDES_UNREADABLE);
    expect(rowOf(t.db, 'slide_decks', deck.id)).toEqual(before);
  });

  it.each([
    ['an id that is not a UUID', { deckId: 'abc' }],
    ['a deck that is gone', { deckId: crypto.randomUUID() }],
  ])('load answers "Slides not found" for %s', async (_case, data) => {
    await expect(fns.loadSlideDeckFn({ data })).rejects.toThrow('Slides not found');
  });
});
