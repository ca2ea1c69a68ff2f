// Custom slides: a background and up to 30 text or image elements placed on a 16:9
// stage in percent of the stage.

import type { ThemeBackground, ThemeFontWeight } from '../themes/theme-look';

/** Most UTF-16 units in one text element. */
export const SCENE_TEXT_MAX = 1000;
/** Stage width a text element's `size` refers to; the renderer scales with the real width. */
export const SCENE_STAGE_WIDTH = 1920;
export const SCENE_MAX_SCENES = 40;
export const SCENE_MAX_ELEMENTS = 30;
export const SCENE_MIN_LEADING = 0.6;
export const SCENE_MAX_LEADING = 3;

export const SCENE_FONTS = [
  { id: 'outfit', label: 'Outfit' },
  { id: 'syne', label: 'Syne' },
  { id: 'shrikhand', label: 'Shrikhand' },
  { id: 'alice', label: 'Alice' },
  { id: 'abril', label: 'Abril Fatface' },
  { id: 'simonetta', label: 'Simonetta' },
] as const;

export type SceneFont = (typeof SCENE_FONTS)[number]['id'];

export const SCENE_FONT_IDS: readonly SceneFont[] = SCENE_FONTS.map((font) => font.id);

export const SCENE_FONT_CLASSES: Readonly<Record<SceneFont, string>> = {
  outfit: 'font-sans',
  syne: 'font-display',
  shrikhand: 'font-shrikhand',
  alice: 'font-alice',
  abril: 'font-abril',
  simonetta: 'font-simonetta',
};

export const SCENE_IMAGE_FITS = ['cover', 'contain'] as const;
export const SCENE_TEXT_ALIGNS = ['left', 'center', 'right'] as const;
export const SCENE_TEXT_VALIGNS = ['top', 'middle', 'bottom'] as const;

export type SceneImageFit = (typeof SCENE_IMAGE_FITS)[number];
export type SceneTextAlign = (typeof SCENE_TEXT_ALIGNS)[number];
export type SceneTextValign = (typeof SCENE_TEXT_VALIGNS)[number];

/** 1 to 40 of A-Z, a-z, 0-9, "_" and "-"; new ids are random UUIDs. */
export const SCENE_ID_PATTERN = /^[A-Za-z0-9_-]{1,40}$/;

/**
 * Stored form: `path` set and `src` empty. Display form: `src` a loadable URL and `path`
 * empty; an empty `src` is drawn as a placeholder tile.
 */
export interface SceneImageRef {
  path: string;
  src: string;
}

export type SceneBackground =
  | { type: 'color'; color: string }
  | { type: 'image'; image: SceneImageRef; fit: SceneImageFit; dim: number }
  | {
      type: 'theme';
      background: ThemeBackground;
      themeId: string | null;
      customColor: string | null;
    };

interface SceneElementBase {
  id: string;
  x: number;
  y: number;
  w: number;
  h: number;
  /** Degrees clockwise about the centre; absent when 0. */
  rotate?: number;
}

export interface SceneTextElement extends SceneElementBase {
  type: 'text';
  text: string;
  font: SceneFont;
  weight: ThemeFontWeight;
  italic: boolean;
  /** Whole pixels on the 1920-wide stage. */
  size: number;
  color: string;
  align: SceneTextAlign;
  valign: SceneTextValign;
  shadow: boolean;
  background: string | null;
  /** Line-height factor; absent means the renderer's default. */
  leading?: number;
}

export interface SceneImageElement extends SceneElementBase {
  type: 'image';
  image: SceneImageRef;
  fit: SceneImageFit;
  /** Whole percent; absent means fully opaque. */
  opacity?: number;
}

export type SceneElement = SceneTextElement | SceneImageElement;

export interface SlideScene {
  id: string;
  background: SceneBackground;
  /** Drawn in list order: the first at the back, the last in front. */
  elements: SceneElement[];
}
