// Validation of scene lists, in the stored form (image paths) and the display form
// (image URLs). One invalid scene rejects the whole list: a deck is either read as it was
// saved or not at all, never silently missing slides. Optional numbers (rotation, line
// height, opacity) are the exception: a bad one is dropped and the element kept.

import { isOneOf, THEME_BACKGROUNDS, THEME_FONT_WEIGHTS } from '../themes/theme-look';
import { isPlainObject, type PlainObject } from '../themes/look-reader';
import { isUuid } from '../themes/uuid-pattern';
import { isSlideImagePath } from './slide-image-path';
import {
  SCENE_FONT_IDS,
  SCENE_ID_PATTERN,
  SCENE_IMAGE_FITS,
  SCENE_MAX_ELEMENTS,
  SCENE_MAX_LEADING,
  SCENE_MAX_SCENES,
  SCENE_MIN_LEADING,
  SCENE_TEXT_ALIGNS,
  SCENE_TEXT_MAX,
  SCENE_TEXT_VALIGNS,
  type SceneBackground,
  type SceneElement,
  type SceneImageRef,
  type SlideScene,
} from './scene-types';

/** Answers the accepted image reference, or null to reject it. */
type ImageRule = (value: unknown) => SceneImageRef | null;

/** Answers the URL a display-form image may load, or null to reject it. */
export type SceneSourceCheck = (src: unknown) => string | null;

class Invalid extends Error {}

const SCENE_COLOR = /^#[0-9a-f]{6}$/i;

function color(value: unknown): string | null {
  return typeof value === 'string' && SCENE_COLOR.test(value) ? value.toLowerCase() : null;
}

function requireColor(value: unknown): string {
  const parsed = color(value);
  if (parsed === null) throw new Invalid();
  return parsed;
}

/**
 * In range before rounding, then two decimals with halves going up. Values exactly
 * halfway in decimal are often just below it in binary and round down.
 */
export function sceneNumber(value: unknown, min: number, max: number): number | null {
  if (typeof value !== 'number' || !Number.isFinite(value) || value < min || value > max)
    return null;
  return Math.floor(value * 100 + 0.5) / 100;
}

function requireNumber(value: unknown, min: number, max: number): number {
  const parsed = sceneNumber(value, min, max);
  if (parsed === null) throw new Invalid();
  return parsed;
}

function requireWhole(value: unknown, min: number, max: number): number {
  return Math.round(requireNumber(value, min, max));
}

function requireMember<T extends string>(allowed: readonly T[], value: unknown): T {
  if (!isOneOf(allowed, value)) throw new Invalid();
  return value;
}

function requireObject(value: unknown): PlainObject {
  if (!isPlainObject(value)) throw new Invalid();
  return value;
}

function requireId(value: unknown): string {
  if (typeof value !== 'string' || !SCENE_ID_PATTERN.test(value)) throw new Invalid();
  return value;
}

function requireImage(value: unknown, imageRule: ImageRule): SceneImageRef {
  const image = imageRule(value);
  if (image === null) throw new Invalid();
  return image;
}

function readElement(value: unknown, imageRule: ImageRule): SceneElement {
  const source = requireObject(value);
  const base = {
    id: requireId(source.id),
    x: requireNumber(source.x, -100, 200),
    y: requireNumber(source.y, -100, 200),
    w: requireNumber(source.w, 2, 200),
    h: requireNumber(source.h, 2, 200),
  };
  const rotate = sceneNumber(source.rotate, -360, 360);
  const rotation = rotate === null || rotate === 0 ? {} : { rotate };

  if (source.type === 'text') {
    const size = requireWhole(source.size, 12, 400);
    const textColor = requireColor(source.color);
    const background =
      source.background === undefined || source.background === null
        ? null
        : requireColor(source.background);
    if (typeof source.text !== 'string' || source.text.length > SCENE_TEXT_MAX) throw new Invalid();
    const leading = sceneNumber(source.leading, SCENE_MIN_LEADING, SCENE_MAX_LEADING);
    return {
      ...base,
      ...rotation,
      type: 'text',
      text: source.text,
      font: requireMember(SCENE_FONT_IDS, source.font),
      weight: requireMember(THEME_FONT_WEIGHTS, source.weight),
      italic: source.italic === true,
      size,
      color: textColor,
      align: requireMember(SCENE_TEXT_ALIGNS, source.align),
      valign: requireMember(SCENE_TEXT_VALIGNS, source.valign),
      shadow: source.shadow === true,
      background,
      ...(leading === null ? {} : { leading }),
    };
  }
  if (source.type === 'image') {
    const image = requireImage(source.image, imageRule);
    const fit = requireMember(SCENE_IMAGE_FITS, source.fit);
    const opacity = sceneNumber(source.opacity, 1, 99);
    return {
      ...base,
      ...rotation,
      type: 'image',
      image,
      fit,
      ...(opacity === null ? {} : { opacity: Math.round(opacity) }),
    };
  }
  throw new Invalid();
}

function readBackground(value: unknown, imageRule: ImageRule): SceneBackground {
  const source = requireObject(value);
  switch (source.type) {
    case 'color':
      return { type: 'color', color: requireColor(source.color) };
    case 'image':
      return {
        type: 'image',
        image: requireImage(source.image, imageRule),
        dim: requireWhole(source.dim, 0, 80),
        fit: requireMember(SCENE_IMAGE_FITS, source.fit),
      };
    case 'theme': {
      const background = requireMember(THEME_BACKGROUNDS, source.background);
      const customColor = color(source.customColor);
      if (background === 'custom' && customColor === null) throw new Invalid();
      return {
        type: 'theme',
        background,
        themeId: isUuid(source.themeId) ? source.themeId : null,
        customColor,
      };
    }
    default:
      throw new Invalid();
  }
}

function readScene(value: unknown, imageRule: ImageRule): SlideScene {
  const source = requireObject(value);
  const id = requireId(source.id);
  const background = readBackground(source.background, imageRule);
  if (!Array.isArray(source.elements) || source.elements.length > SCENE_MAX_ELEMENTS)
    throw new Invalid();
  const elements = source.elements.map((element) => readElement(element, imageRule));
  if (new Set(elements.map((element) => element.id)).size !== elements.length) throw new Invalid();
  return { id, background, elements };
}

/** The validated list, or null when the value is not a valid list. */
function readScenes(value: unknown, imageRule: ImageRule): SlideScene[] | null {
  if (!Array.isArray(value) || value.length > SCENE_MAX_SCENES) return null;
  try {
    return value.map((scene) => readScene(scene, imageRule));
  } catch (error) {
    if (error instanceof Invalid) return null;
    throw error;
  }
}

const storedImage: ImageRule = (value) =>
  isPlainObject(value) && isSlideImagePath(value.path) ? { path: value.path, src: '' } : null;

/**
 * A stored deck's scenes, or null when they cannot be read (anything
 * invalid): a caller that would write the deck back must tell the two apart.
 */
export function readStoredScenes(value: unknown): SlideScene[] | null {
  return readScenes(value, storedImage);
}

/** A stored deck for showing; anything invalid reads as no scenes at all. */
export function parseStoredScenes(value: unknown): SlideScene[] {
  return readStoredScenes(value) ?? [];
}

/**
 * A scene list in display form as another window sent it. Each image source goes through
 * `sourceCheck`; absent gives the empty list, anything invalid null.
 */
export function parseScenesWithSources(
  value: unknown,
  sourceCheck: SceneSourceCheck,
): SlideScene[] | null {
  if (value === undefined) return [];
  const displayImage: ImageRule = (image) => {
    if (!isPlainObject(image)) return null;
    const src = sourceCheck(image.src);
    return typeof src === 'string' ? { path: '', src } : null;
  };
  return readScenes(value, displayImage);
}
