// A PowerPoint file becomes a new slide deck: each distinct picture that a
// slide keeps is uploaded once, and only then is the deck written, with all
// its scenes, in one statement. A failure or a kill at any point before that
// write leaves no deck at all (at most pictures that nothing references),
// never a half-made one in the library.
import type { SceneElement, SceneImageRef, SlideScene } from '../scene-types';
import type {
  PptxBackground,
  PptxDeckImport,
  PptxDrawing,
  PptxImage,
  PptxPicture,
  PptxText,
} from './pptx-model';

export const SCENE_ITEM_LIMIT = 30;

export interface PptxImportOperations {
  uploadSlide(deckId: string, picture: PptxPicture): Promise<SceneImageRef>;
  /** Writes the whole deck under the id its pictures were stored under. */
  createDeck(deckId: string, title: string, scenes: SlideScene[]): Promise<void>;
}

export interface PptxDeckResult {
  deckId: string;
  title: string;
  count: number;
  truncated: boolean;
}

/** Reads the file into slides (in a worker where the window has one). */
export type PptxFileReader = (file: Blob & { name: string }) => Promise<PptxDeckImport>;

type Uploaded<T> = T & { image: SceneImageRef };
type UploadedDrawing =
  { kind: 'text'; text: PptxText } | { kind: 'image'; image: Uploaded<PptxImage> };

function frame(item: { x: number; y: number; w: number; h: number; rotate: number }) {
  return {
    x: item.x,
    y: item.y,
    w: item.w,
    h: item.h,
    ...(item.rotate !== 0 ? { rotate: item.rotate } : {}),
  };
}

function imageElement(item: Uploaded<PptxImage>): SceneElement {
  return {
    id: crypto.randomUUID(),
    type: 'image',
    ...frame(item),
    image: item.image,
    fit: item.fit,
    ...(item.opacity !== null ? { opacity: item.opacity } : {}),
  };
}

function textElement(item: PptxText): SceneElement {
  return {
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
  };
}

/**
 * What a slide keeps of its items within the budget of 30: the first
 * (30 − texts) of its pictures and its texts, then as many of the master's
 * and layout's drawings as still fit.
 */
export function clipSlide<I, D>(
  texts: readonly PptxText[],
  images: readonly I[],
  underlay: readonly D[] = [],
): { texts: PptxText[]; images: I[]; underlay: D[]; clipped: boolean } {
  const keptTexts = texts.slice(0, SCENE_ITEM_LIMIT);
  const keptImages = images.slice(0, Math.max(0, SCENE_ITEM_LIMIT - texts.length));
  const room = SCENE_ITEM_LIMIT - keptTexts.length - keptImages.length;
  const keptUnderlay = underlay.slice(0, room);
  return {
    texts: keptTexts,
    images: keptImages,
    underlay: keptUnderlay,
    clipped:
      texts.length + images.length > SCENE_ITEM_LIMIT || keptUnderlay.length < underlay.length,
  };
}

/** One slide's items: the master's and layout's drawings, then its pictures, then its texts, at most 30 in all. */
export function pptxSlideToScene(
  texts: readonly PptxText[],
  background: SlideScene['background'],
  images: readonly Uploaded<PptxImage>[],
  underlay: readonly UploadedDrawing[] = [],
): { scene: SlideScene; clipped: boolean } {
  const kept = clipSlide(texts, images, underlay);
  const beneath = kept.underlay.map((drawing) =>
    drawing.kind === 'text' ? textElement(drawing.text) : imageElement(drawing.image),
  );
  return {
    scene: {
      id: crypto.randomUUID(),
      background,
      elements: [...beneath, ...kept.images.map(imageElement), ...kept.texts.map(textElement)],
    },
    clipped: kept.clipped,
  };
}

export async function importPptxDeck(
  file: Blob & { name: string },
  operations: PptxImportOperations,
  read: PptxFileReader,
): Promise<PptxDeckResult> {
  const imported = await read(file);
  // Minted here, as the pictures' folder is named by the deck they belong to.
  const deckId = crypto.randomUUID();
  // By the picture's bytes: the same picture under two names is stored once.
  const uploaded = new Map<string, Promise<SceneImageRef>>();
  const upload = (picture: PptxPicture) => {
    let ref = uploaded.get(picture.hash);
    if (ref === undefined) {
      ref = operations.uploadSlide(deckId, picture);
      uploaded.set(picture.hash, ref);
    }
    return ref;
  };
  const withRef = async (image: PptxImage) => ({ ...image, image: await upload(image) });
  const background = async (value: PptxBackground): Promise<SlideScene['background']> =>
    value.kind === 'image'
      ? { type: 'image', image: await upload(value), fit: 'cover', dim: 0 }
      : { type: 'color', color: value.kind === 'color' ? value.color : '#ffffff' };
  const scenes: SlideScene[] = [];
  let clippedAny = false;
  for (const slide of imported.slides) {
    // Clipped first, so a picture the budget leaves out is never uploaded.
    const kept = clipSlide<PptxImage, PptxDrawing>(slide.texts, slide.images, slide.underlay);
    const images = [];
    for (const image of kept.images) images.push(await withRef(image));
    const underlay: UploadedDrawing[] = [];
    for (const drawing of kept.underlay)
      underlay.push(
        drawing.kind === 'text' ? drawing : { kind: 'image', image: await withRef(drawing.image) },
      );
    const { scene } = pptxSlideToScene(
      kept.texts,
      await background(slide.background),
      images,
      underlay,
    );
    clippedAny ||= kept.clipped;
    scenes.push(scene);
  }
  await operations.createDeck(deckId, imported.title, scenes);
  return {
    deckId,
    title: imported.title,
    count: scenes.length,
    truncated: imported.truncated || clippedAny,
  };
}
