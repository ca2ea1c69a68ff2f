// Storage paths of slide images: "<workspace uuid>/<deck uuid>/s-<image uuid>.<ext>".
// The desktop has no workspace of its own, so it writes the fixed placeholder workspace id
// as the first part; the text "local" would never pass the pattern.

const UUID = '[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}';

export const SLIDE_IMAGE_PATH_PATTERN = new RegExp(
  `^${UUID}/${UUID}/s-${UUID}\\.(?:jpg|jpeg|png|webp|gif)$`,
  'i',
);

/** The local operator's stand-in for a workspace. */
export const PLACEHOLDER_WORKSPACE_ID = '00000000-0000-4000-8000-000000000001';

export const SLIDE_IMAGE_EXTENSIONS = ['jpg', 'jpeg', 'png', 'webp', 'gif'] as const;
export type SlideImageExtension = (typeof SLIDE_IMAGE_EXTENSIONS)[number];

export function isSlideImagePath(value: unknown): value is string {
  return typeof value === 'string' && SLIDE_IMAGE_PATH_PATTERN.test(value);
}

/** The path a new image of a deck is stored under on this computer. */
export function slideImagePath(
  deckId: string,
  imageId: string,
  extension: SlideImageExtension,
): string {
  const path = `${PLACEHOLDER_WORKSPACE_ID}/${deckId}/s-${imageId}.${extension}`;
  if (!isSlideImagePath(path)) throw new Error('Unable to store this image');
  return path;
}
