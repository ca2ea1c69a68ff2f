// A PowerPoint file becomes a new slide deck: the deck is created first, each
// distinct picture is uploaded once, and a failure after the create deletes
// the deck again.
import type { SceneElement, SceneImageRef, SlideScene } from '../scene-types';
import {
  importPptxFile,
  type PptxBackground,
  type PptxImage,
  type PptxPicture,
  type PptxText,
} from './pptx-reader';

export const SCENE_ITEM_LIMIT = 30;

export interface PptxImportOperations {
  createDeck(title: string): Promise<string>;
  uploadSlide(deckId: string, picture: PptxPicture): Promise<SceneImageRef>;
  saveScenes(deckId: string, title: string, scenes: SlideScene[]): Promise<void>;
  deleteDeck(deckId: string): Promise<void>;
}

export interface PptxDeckResult {
  deckId: string;
  title: string;
  count: number;
  truncated: boolean;
}

function frame(item: { x: number; y: number; w: number; h: number; rotate: number }) {
  return {
    x: item.x,
    y: item.y,
    w: item.w,
    h: item.h,
    ...(item.rotate !== 0 ? { rotate: item.rotate } : {}),
  };
}

/** One slide's items: pictures first, then texts, at most 30 in all. */
export function pptxSlideToScene(
  texts: readonly PptxText[],
  background: SlideScene['background'],
  images: readonly (PptxImage & { image: SceneImageRef })[],
): { scene: SlideScene; clipped: boolean } {
  const clipped = texts.length + images.length > SCENE_ITEM_LIMIT;
  const keptImages = clipped
    ? images.slice(0, Math.max(0, SCENE_ITEM_LIMIT - texts.length))
    : images;
  const pictures: SceneElement[] = keptImages.map((item) => ({
    id: crypto.randomUUID(),
    type: 'image',
    ...frame(item),
    image: item.image,
    fit: item.fit,
    ...(item.opacity !== null ? { opacity: item.opacity } : {}),
  }));
  const words: SceneElement[] = texts.map((item) => ({
    id: crypto.randomUUID(),
    type: 'text',
    ...frame(item),
    ...(item.leading !== null ? { leading: item.leading } : {}),
    text: item.text,
    font: item.font,
    weight: item.bold ? 'bold' : 'regular',
    italic: item.italic,
    size: item.size,
    color: item.color,
    align: item.align,
    valign: item.valign,
    shadow: false,
    background: item.background,
  }));
  return {
    scene: {
      id: crypto.randomUUID(),
      background,
      elements: [...pictures, ...words].slice(0, SCENE_ITEM_LIMIT),
    },
    clipped,
  };
}

export async function importPptxDeck(
  file: Blob & { name: string },
  operations: PptxImportOperations,
): Promise<PptxDeckResult> {
  const imported = await importPptxFile(file);
  const deckId = await operations.createDeck(imported.title);
  try {
    const uploaded = new Map<string, Promise<SceneImageRef>>();
    const upload = (picture: PptxPicture) => {
      let ref = uploaded.get(picture.key);
      if (ref === undefined) {
        ref = operations.uploadSlide(deckId, picture);
        uploaded.set(picture.key, ref);
      }
      return ref;
    };
    const background = async (value: PptxBackground): Promise<SlideScene['background']> =>
      value.kind === 'image'
        ? { type: 'image', image: await upload(value), fit: 'cover', dim: 0 }
        : { type: 'color', color: value.kind === 'color' ? value.color : '#ffffff' };
    const scenes: SlideScene[] = [];
    let clippedAny = false;
    for (const slide of imported.slides) {
      const images = [];
      for (const image of slide.images) images.push({ ...image, image: await upload(image) });
      const { scene, clipped } = pptxSlideToScene(
        slide.texts,
        await background(slide.background),
        images,
      );
      clippedAny ||= clipped;
      scenes.push(scene);
    }
    await operations.saveScenes(deckId, imported.title, scenes);
    return {
      deckId,
      title: imported.title,
      count: scenes.length,
      truncated: imported.truncated || clippedAny,
    };
  } catch (thrown) {
    await operations.deleteDeck(deckId).catch(() => undefined);
    throw thrown;
  }
}
