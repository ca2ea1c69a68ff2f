// What the PowerPoint reader answers and the limits it reads within.
import type { SceneFont } from '../scene-types';

export const PPTX_MAX_BYTES = 20_971_520;
export const PPTX_MAX_SLIDES = 40;
export const PPTX_MAX_PICTURE_BYTES = 8_388_608;
/** Largest XML part and largest sum of all declared sizes that are inflated. */
export const PPTX_MAX_PART_BYTES = 16 * 1024 * 1024;
export const PPTX_MAX_TOTAL_BYTES = 200 * 1024 * 1024;
export const PPTX_DEFAULT_SLIDE_SIZE = { cx: 12_192_000, cy: 6_858_000 };
export const EMU_PER_POINT = 12_700;

export const PPTX_TOO_LARGE = 'That PowerPoint file is too large';
export const PPTX_NO_SLIDES = 'No slides found in that PowerPoint file';

export interface PptxPicture {
  blob: Blob;
  mime: string;
  /** The picture's path in the archive. */
  key: string;
  /** SHA-256 of the picture's bytes (hex): the same bytes are uploaded once per import. */
  hash: string;
}

export type PptxBackground =
  { kind: 'none' } | { kind: 'color'; color: string } | ({ kind: 'image' } & PptxPicture);

export interface PptxFrame {
  x: number;
  y: number;
  w: number;
  h: number;
  rotate: number;
}

export interface PptxText extends PptxFrame {
  text: string;
  background: string | null;
  size: number;
  color: string;
  bold: boolean;
  italic: boolean;
  align: 'left' | 'center' | 'right';
  valign: 'top' | 'middle' | 'bottom';
  font: SceneFont;
  /** Line-height factor, or null for the renderer's default. */
  leading: number | null;
}

export interface PptxImage extends PptxFrame, PptxPicture {
  fit: 'cover' | 'contain';
  opacity: number | null;
}

/** A picture or text box that the layout or master draws itself. */
export type PptxDrawing = { kind: 'text'; text: PptxText } | { kind: 'image'; image: PptxImage };

export interface PptxSlide {
  background: PptxBackground;
  texts: PptxText[];
  images: PptxImage[];
  /** The master's and then the layout's own drawings, drawn beneath the slide's items. */
  underlay: PptxDrawing[];
}

export interface PptxDeckImport {
  title: string;
  slides: PptxSlide[];
  truncated: boolean;
}

export interface SlideSize {
  cx: number;
  cy: number;
}

export function round2(value: number): number {
  return Math.floor(value * 100 + 0.5) / 100;
}

export function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}
