// Pictures coming into the slide-deck editor: picked, pasted or dropped as new
// items, or replacing an image item or the slide's background. An upload can
// outlast the slide it was meant for, so its result is placed by the slide's
// id once it arrives, into the document as it is then.
import { useEffect, useRef, type RefObject } from 'react';
import { newImageElementBox } from '../element-frames';
import { SCENE_MAX_ELEMENTS, type SceneElement, type SlideScene } from '../scene-types';
import {
  isSlideImageType,
  SLIDE_IMAGE_WRONG_TYPE,
  uploadSlideImage,
  type SlideImageStore,
} from '../slide-image-store';
import {
  addElements,
  mapElement,
  mapScene,
  TOO_MANY_ITEMS,
  type Change,
  type DeckDocument,
} from './deck-document';

export const UPLOADING = 'Uploading…';
const SLIDE_GONE = 'The slide was deleted before its picture arrived';
const ITEM_GONE = 'The picture was deleted before its replacement arrived';

export function messageOf(thrown: unknown, fallback: string): string {
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  return typeof thrown === 'string' && thrown !== '' ? thrown : fallback;
}

/** Width ÷ height of a picture file, or 16:9 when it cannot be read. */
async function aspectOf(file: Blob): Promise<number> {
  try {
    const bitmap = await createImageBitmap(file);
    const aspect = bitmap.width / bitmap.height;
    bitmap.close();
    return Number.isFinite(aspect) && aspect > 0 ? aspect : 16 / 9;
  } catch {
    return 16 / 9;
  }
}

/** What the next pick replaces; null adds new items. */
export type ImageTarget = { kind: 'item'; id: string } | { kind: 'background' } | null;

export interface SlideImageDeps {
  deckId: string;
  workspaceId: string;
  images: SlideImageStore;
  /** The slide on screen now. */
  scene: SlideScene;
  /** Applies a change to the latest document, or shows why it was refused. */
  apply: (change: (doc: DeckDocument) => Change) => boolean;
  setMessage: (message: string | null) => void;
  setSelectedId: (id: string | null) => void;
  setUploads: (change: (count: number) => number) => void;
}

export interface SlideImages {
  /** The hidden file input the picker opens. */
  fileInputRef: RefObject<HTMLInputElement | null>;
  pickImages: (target?: ImageTarget) => void;
  /** Pictures from the picker, a paste or a drop (at a stage point, in percent). */
  uploadFiles: (files: readonly File[], at: { x: number; y: number } | null) => Promise<void>;
  /** The picker closed with nothing chosen. */
  forgetPick: () => void;
}

export function useSlideImages({
  deckId,
  workspaceId,
  images,
  scene,
  apply,
  setMessage,
  setSelectedId,
  setUploads,
}: SlideImageDeps): SlideImages {
  const fileInputRef = useRef<HTMLInputElement>(null);
  const replaceTarget = useRef<ImageTarget>(null);

  const uploadFiles = async (files: readonly File[], at: { x: number; y: number } | null) => {
    // A replace target belongs to this one pick, whatever becomes of it.
    const target = replaceTarget.current;
    replaceTarget.current = null;
    const pictures = files.filter((file) => isSlideImageType(file.type));
    if (pictures.length === 0) {
      setMessage(SLIDE_IMAGE_WRONG_TYPE);
      return;
    }
    if (target === null && scene.elements.length + pictures.length > SCENE_MAX_ELEMENTS) {
      setMessage(TOO_MANY_ITEMS);
      return;
    }
    // The slide the pictures were meant for, found again by its id when they
    // arrive: by then slides may have moved and the operator may be elsewhere.
    const sceneId = scene.id;
    const onTargetScene =
      (change: (d: DeckDocument, where: number) => Change) =>
      (d: DeckDocument): Change => {
        const where = d.scenes.findIndex((entry) => entry.id === sceneId);
        return where < 0 ? { ok: false, message: SLIDE_GONE } : change(d, where);
      };
    setUploads((count) => count + 1);
    setMessage(UPLOADING);
    try {
      if (target !== null) {
        const file = pictures[0]!;
        const image = await uploadSlideImage(images, workspaceId, deckId, file, file.type);
        setMessage(null);
        apply(
          onTargetScene((d, where) => {
            if (target.kind === 'background')
              return {
                ok: true,
                doc: mapScene(d, where, (entry) => ({
                  ...entry,
                  background: {
                    type: 'image',
                    image,
                    fit: entry.background.type === 'image' ? entry.background.fit : 'cover',
                    dim: entry.background.type === 'image' ? entry.background.dim : 0,
                  },
                })),
              };
            if (!d.scenes[where]!.elements.some((element) => element.id === target.id))
              return { ok: false, message: ITEM_GONE };
            return {
              ok: true,
              doc: mapElement(d, where, target.id, (element) =>
                element.type === 'image' ? { ...element, image } : element,
              ),
            };
          }),
        );
        return;
      }
      const centre = at ?? { x: 50, y: 50 };
      const added: SceneElement[] = [];
      for (const [offset, file] of pictures.entries()) {
        const image = await uploadSlideImage(images, workspaceId, deckId, file, file.type);
        const box = newImageElementBox(await aspectOf(file), {
          x: centre.x + offset * 3,
          y: centre.y + offset * 3,
        });
        added.push({ id: crypto.randomUUID(), type: 'image', ...box, image, fit: 'cover' });
      }
      setMessage(null);
      if (apply(onTargetScene((d, where) => addElements(d, where, added))))
        setSelectedId(added[added.length - 1]!.id);
    } catch (thrown) {
      setMessage(messageOf(thrown, 'Unable to upload image'));
    } finally {
      setUploads((count) => count - 1);
    }
  };

  const pickImages = (target: ImageTarget = null) => {
    replaceTarget.current = target;
    fileInputRef.current?.click();
  };

  const forgetPick = () => {
    replaceTarget.current = null;
  };

  // A closed chooser sends no change event, only "cancel"; without this the
  // next pasted or dropped picture would replace what the cancelled pick named.
  useEffect(() => {
    const input = fileInputRef.current;
    if (input === null) return;
    const forget = () => {
      replaceTarget.current = null;
    };
    input.addEventListener('cancel', forget);
    return () => input.removeEventListener('cancel', forget);
  }, []);

  return { fileInputRef, pickImages, uploadFiles, forgetPick };
}
