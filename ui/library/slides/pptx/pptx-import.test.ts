// The PowerPoint import over a real migrated database: the library shows
// either the whole deck or none of it, whatever step fails.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import { slideFunctions } from '../slide-functions';
import { PLACEHOLDER_WORKSPACE_ID } from '../slide-image-path';
import type { SlideDeckItem } from '../slide-functions';
import { picShape, PNG, pptx, slideXml, textShape, xfrm } from '../testing/pptx-writer';
import { importPptxDeck } from './pptx-import';
import { importPptxFile } from './pptx-reader';
import { pptxImportOperations } from './use-pptx-import';

let t: TestRepositories;
beforeEach(() => {
  t = openTestRepositories();
});
afterEach(() => t.close());

/** Three slides, each with its own picture, so a failure can fall between uploads. */
function threePictureDeck() {
  const frame = xfrm(1_219_200, 685_800, 2_438_400, 1_371_600);
  const slides: Record<number, string> = {};
  const rels: Record<number, Record<string, string>> = {};
  const media: Record<string, Uint8Array> = {};
  for (let n = 1; n <= 3; n++) {
    slides[n] = slideXml(picShape('rId2', frame) + textShape(`Slide ${n}`));
    rels[n] = { rId2: `../media/p${n}.png` };
    // Distinct bytes, so each slide's picture is its own upload.
    media[`ppt/media/p${n}.png`] = new Uint8Array([...PNG, n]);
  }
  return pptx({ slides, rels, media });
}

/** The import, with picture `failOnWrite` refused, or never answered as when the process is killed. */
function importWith(failOnWrite: number | null, how: 'refused' | 'killed' = 'refused') {
  let writes = 0;
  let reached = () => {};
  const stalled = new Promise<void>((resolve) => (reached = resolve));
  const images = {
    ...t.repos.slideImages,
    write: (path: string, mimeType: string, data: Uint8Array) => {
      writes += 1;
      if (writes !== failOnWrite) return t.repos.slideImages.write(path, mimeType, data);
      if (how === 'refused') return Promise.reject(new Error('disk full'));
      reached();
      return new Promise<string>(() => {});
    },
  };
  const functions = slideFunctions({
    slides: t.repos.slides,
    images,
    listThemeRecords: () => t.repos.listThemeRecords(),
  });
  let saved: SlideDeckItem | null = null;
  const ops = pptxImportOperations(functions, images, PLACEHOLDER_WORKSPACE_ID, (deck) => {
    saved = deck;
  });
  return {
    run: () => importPptxDeck(threePictureDeck(), ops, importPptxFile),
    saved: () => saved,
    stalled,
  };
}

describe('importPptxDeck over the database', () => {
  it.each([1, 2, 3])('leaves no deck in the library when picture %i fails to store', async (n) => {
    const { run, saved } = importWith(n);
    await expect(run()).rejects.toThrow('Unable to upload image (disk full)');
    expect(saved()).toBeNull();
    expect(await t.repos.slides.list()).toEqual([]);
    expect(t.db.sqlite.prepare('SELECT COUNT(*) AS n FROM slide_decks').get()).toEqual({ n: 0 });
  });

  it.each([1, 3])('shows no deck while picture %i is being stored', async (n) => {
    const { run, stalled } = importWith(n, 'killed');
    void run();
    await stalled;
    // What a kill at this instant would leave behind.
    expect(await t.repos.slides.list()).toEqual([]);
  });

  it('writes the whole deck at once, its pictures stored under its id', async () => {
    const { run, saved } = importWith(null);
    const result = await run();
    const [summary, ...others] = await t.repos.slides.list();
    expect(others).toEqual([]);
    expect(summary).toMatchObject({ id: result.deckId, title: 'Sunday', slideCount: 3 });
    expect(saved()).toMatchObject({ id: result.deckId, slideCount: 3 });
    const deck = await t.repos.slides.get(result.deckId);
    const paths = deck!.scenes.map((scene) =>
      scene.elements.flatMap((element) => (element.type === 'image' ? [element.image.path] : [])),
    );
    expect(paths.flat()).toHaveLength(3);
    for (const path of paths.flat()) {
      expect(path.startsWith(`${PLACEHOLDER_WORKSPACE_ID}/${result.deckId}/`)).toBe(true);
      expect(t.slideImageBytes.has(`slides/${path}`)).toBe(true);
    }
  });
});
