// Pictures placed on custom slides. The host keeps them below the media
// folder ("slides/<workspace>/<deck>/s-<image>.<ext>"), so the bridge's media
// route serves them and backups carry them; a scene stores only the part after
// "slides/", the storage path that the scene validators accept.
import type { RepositoryContext } from '../../core/db/repository-context';
import { resolveMediaUrl } from '../media/media-url';
import { invoke } from '../../core/shell';
import type { SceneBackground, SceneElement, SceneImageRef, SlideScene } from './scene-types';
import { isSlideImagePath, type SlideImageExtension } from './slide-image-path';

export const SLIDE_IMAGE_MAX_BYTES = 8_388_608;
export const SLIDE_IMAGE_FOLDER = 'slides';

export const SLIDE_IMAGE_TYPES: Readonly<Record<string, SlideImageExtension>> = {
  'image/jpeg': 'jpg',
  'image/png': 'png',
  'image/webp': 'webp',
  'image/gif': 'gif',
};

export const SLIDE_IMAGE_WRONG_TYPE = 'Use a JPEG, PNG, WebP, or GIF image';
export const SLIDE_IMAGE_TOO_LARGE = 'That image is too large (8 MB max)';

/** Writes one picture; answers its path relative to the media folder. */
export type SlideImageWriter = (
  path: string,
  mimeType: string,
  data: Uint8Array,
) => Promise<string>;

export const hostSlideImageWriter: SlideImageWriter = (path, mimeType, data) =>
  invoke<string>('save_slide_image', { path, mimeType }, { bytes: { key: 'data', data } });

export interface SlideImageStore {
  write: SlideImageWriter;
  /** The display URL of a stored path; '' when the file cannot be served. */
  src(path: string): Promise<string>;
}

export function slideImageStore(
  context: RepositoryContext,
  write: SlideImageWriter = hostSlideImageWriter,
): SlideImageStore {
  return {
    write,
    async src(path) {
      if (!isSlideImagePath(path)) return '';
      try {
        return await resolveMediaUrl(context, `${SLIDE_IMAGE_FOLDER}/${path}`);
      } catch {
        return '';
      }
    },
  };
}

export function isSlideImageType(type: string): boolean {
  return Object.hasOwn(SLIDE_IMAGE_TYPES, type);
}

function messageOf(thrown: unknown): string {
  if (thrown instanceof Error) return thrown.message;
  return typeof thrown === 'string' ? thrown : '';
}

/**
 * Stores one picture of a deck and answers both its storage path and its
 * display URL. Wrong types and pictures over 8 MiB are refused before
 * anything is sent.
 */
export async function uploadSlideImage(
  store: SlideImageStore,
  workspaceId: string,
  deckId: string,
  data: Blob,
  mimeType: string,
): Promise<SceneImageRef> {
  const extension = SLIDE_IMAGE_TYPES[mimeType];
  if (extension === undefined || !isSlideImageType(mimeType))
    throw new Error(SLIDE_IMAGE_WRONG_TYPE);
  if (data.size > SLIDE_IMAGE_MAX_BYTES) throw new Error(SLIDE_IMAGE_TOO_LARGE);
  const path = `${workspaceId}/${deckId}/s-${crypto.randomUUID()}.${extension}`;
  if (!isSlideImagePath(path)) throw new Error('Unable to upload image (invalid storage path)');
  try {
    await store.write(path, mimeType, new Uint8Array(await data.arrayBuffer()));
  } catch (thrown) {
    throw new Error(`Unable to upload image (${messageOf(thrown)})`, { cause: thrown });
  }
  const src = await store.src(path);
  if (src === '') throw new Error('Unable to upload image (signing failed)');
  return { path, src };
}

type SourceOf = (path: string) => Promise<string>;

async function withSource(image: SceneImageRef, src: SourceOf): Promise<SceneImageRef> {
  return { path: image.path, src: image.path === '' ? image.src : await src(image.path) };
}

async function backgroundWithSource(
  background: SceneBackground,
  src: SourceOf,
): Promise<SceneBackground> {
  return background.type === 'image'
    ? { ...background, image: await withSource(background.image, src) }
    : background;
}

async function elementWithSource(element: SceneElement, src: SourceOf): Promise<SceneElement> {
  return element.type === 'image'
    ? { ...element, image: await withSource(element.image, src) }
    : element;
}

/** The scenes with every stored picture's display URL filled in; paths kept. */
export async function withSlideImageSources(
  scenes: readonly SlideScene[],
  src: SourceOf,
): Promise<SlideScene[]> {
  return Promise.all(
    scenes.map(async (scene) => ({
      ...scene,
      background: await backgroundWithSource(scene.background, src),
      elements: await Promise.all(scene.elements.map((element) => elementWithSource(element, src))),
    })),
  );
}
