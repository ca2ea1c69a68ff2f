// The overlay set: text boxes, images and at most one YouTube player laid over
// whatever the audience sees. Everything read from storage, a message or the
// editor passes through these checks; one bad item refuses the whole list, so
// the screens never show half of what the operator applied.
import { isPlainObject, type PlainObject } from '../../library/themes/look-reader';
import { isUuid } from '../../library/themes/uuid-pattern';
import { isYouTubeVideoId, parseYouTubeLink, YOUTUBE_START_LIMIT_SEC } from './youtube-link';

export const OVERLAY_ITEM_LIMIT = 12;
export const OVERLAY_LIST_BYTE_LIMIT = 32768;
export const OVERLAY_REV_LIMIT = 1_000_000_000;

export const OVERLAY_TEXT_FONTS = ['outfit', 'syne', 'theme'] as const;
export const OVERLAY_TEXT_WEIGHTS = ['regular', 'medium', 'semibold', 'bold'] as const;
export const OVERLAY_ALIGNS = ['left', 'center', 'right'] as const;
export const OVERLAY_VALIGNS = ['top', 'middle', 'bottom'] as const;
export const OVERLAY_PLATES = ['none', 'shadow', 'scrim', 'solid'] as const;

export type OverlayTextFont = (typeof OVERLAY_TEXT_FONTS)[number];
export type OverlayTextWeight = (typeof OVERLAY_TEXT_WEIGHTS)[number];
export type OverlayAlign = (typeof OVERLAY_ALIGNS)[number];
export type OverlayVAlign = (typeof OVERLAY_VALIGNS)[number];
export type OverlayPlate = (typeof OVERLAY_PLATES)[number];
export type OverlayImageFit = 'cover' | 'contain';

/** Box and common switches; the box is in percent of the 16:9 stage. */
export interface OverlayBase {
  id: string;
  x: number;
  y: number;
  w: number;
  h: number;
  opacity: number;
  visible: boolean;
  locked: boolean;
  name?: string;
}

export interface TextOverlay extends OverlayBase {
  type: 'text';
  text: string;
  font: OverlayTextFont;
  weight: OverlayTextWeight;
  /** Pixels on a 1920-wide stage. */
  size: number;
  /** "theme" or "#rrggbb". */
  color: string;
  align: OverlayAlign;
  valign: OverlayVAlign;
  plate: OverlayPlate;
  shadow: boolean;
}

export interface OverlayImage {
  /** The display address the screens load. */
  src: string;
  path?: string;
  mediaId?: string;
  fit: OverlayImageFit;
  title?: string;
}

export interface ImageOverlay extends OverlayBase {
  type: 'image';
  image: OverlayImage;
}

export interface YouTubeOverlay extends OverlayBase {
  type: 'youtube';
  /** Empty while a new item waits for its link; such an item cannot be applied. */
  videoId: string;
  start: number;
  muted: boolean;
  loop: boolean;
  autoplayOnApply: boolean;
  controlsHidden: boolean;
}

export type OverlayItem = TextOverlay | ImageOverlay | YouTubeOverlay;
export type OverlayType = OverlayItem['type'];

export interface OverlaySet {
  rev: number;
  hidden: boolean;
  programId: string;
  items: OverlayItem[];
}

// ---------------------------------------------------------------- field rules

function isNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

function round2(value: number): number {
  return Math.round(value * 100) / 100;
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[]): T | null {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value)
    ? (value as T)
    : null;
}

function cutText(value: unknown, limit: number): string | undefined {
  return typeof value === 'string' ? value.slice(0, limit) : undefined;
}

const BOX_LOW = -100;
const BOX_HIGH = 200;
const BOX_MIN_SIZE = 2;
const YOUTUBE_MIN_W = 16;
const YOUTUBE_MIN_H = 9;

/**
 * A width or height: the minimum is checked before rounding, so 1.999 cannot
 * sneak past as 2.00.
 */
function boxSize(value: unknown, fallback: number, minimum: number): number | null {
  const size = clamp(isNumber(value) ? value : fallback, BOX_LOW, BOX_HIGH);
  return size < minimum ? null : round2(size);
}

// Bidirectional embedding and override marks (U+202A … U+202E) can make a
// lower third read backwards on the screens; control characters other than
// line feed and tab have no place in a text box.
// eslint-disable-next-line no-control-regex
const UNWANTED_TEXT = /[\u0000-\u0008\u000b-\u001f\u202a-\u202e]/g;
const TEXT_LIMIT = 500;

export function sanitizeOverlayText(text: string): string {
  return text.replace(UNWANTED_TEXT, '').slice(0, TEXT_LIMIT);
}

const HEX_COLOR = /^#[0-9a-f]{6}$/i;

const PLATE_COLORS: Partial<Record<OverlayPlate, string>> = {
  scrim: '#000000b8',
  solid: '#141414ee',
};

/** The box colour behind a text overlay, or null for none. */
export function overlayPlateColor(plate: OverlayPlate): string | null {
  return PLATE_COLORS[plate] ?? null;
}

const SOURCE_LIMIT = 2048;
const LOCAL_MEDIA_HOST = 'asset.localhost';

/** A display address the screens may load: HTTPS, the local bridge, or the shell's media forms. */
export function isOverlayImageSource(value: unknown): value is string {
  if (typeof value !== 'string' || value.length > SOURCE_LIMIT) return false;
  let address: URL;
  try {
    address = new URL(value);
  } catch {
    return false;
  }
  const host = address.hostname.toLowerCase();
  switch (address.protocol) {
    case 'asset:':
      return true;
    case 'https:':
      return true;
    case 'http:':
      return host === 'localhost' || host === LOCAL_MEDIA_HOST;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- items

/** Id and type lead every stored item, so the stored JSON reads well and compares by text. */
function ordered<T extends OverlayType>(base: OverlayBase, type: T): OverlayBase & { type: T } {
  const { id, ...box } = base;
  return { id, type, ...box };
}

/** A player must stay big enough to be seen and clicked; other items only need a visible box. */
function readBase(raw: PlainObject): OverlayBase | null {
  if (!isUuid(raw.id)) return null;
  const player = raw.type === 'youtube';
  const w = boxSize(raw.w, 20, player ? YOUTUBE_MIN_W : BOX_MIN_SIZE);
  const h = boxSize(raw.h, 10, player ? YOUTUBE_MIN_H : BOX_MIN_SIZE);
  if (w === null || h === null) return null;
  const base: OverlayBase = {
    id: raw.id,
    x: round2(clamp(isNumber(raw.x) ? raw.x : 0, BOX_LOW, BOX_HIGH)),
    y: round2(clamp(isNumber(raw.y) ? raw.y : 0, BOX_LOW, BOX_HIGH)),
    w,
    h,
    opacity: clamp(isNumber(raw.opacity) ? Math.round(raw.opacity) : 100, 10, 100),
    visible: raw.visible !== false,
    locked: raw.locked === true,
  };
  const name = cutText(raw.name, 80);
  if (name !== undefined) base.name = name;
  return base;
}

function readText(base: OverlayBase, raw: PlainObject): TextOverlay | null {
  const text = typeof raw.text === 'string' ? sanitizeOverlayText(raw.text) : '';
  const font = oneOf(raw.font, OVERLAY_TEXT_FONTS);
  const weight = oneOf(raw.weight, OVERLAY_TEXT_WEIGHTS);
  const align = oneOf(raw.align, OVERLAY_ALIGNS);
  const valign = oneOf(raw.valign, OVERLAY_VALIGNS);
  const plate = oneOf(raw.plate, OVERLAY_PLATES);
  const color =
    raw.color === 'theme' || (typeof raw.color === 'string' && HEX_COLOR.test(raw.color))
      ? raw.color
      : null;
  if (text.trim() === '' || !font || !weight || !align || !valign || !plate || !color) return null;
  return {
    ...ordered(base, 'text'),
    text,
    font,
    weight,
    size: clamp(isNumber(raw.size) ? Math.round(raw.size) : 48, 12, 400),
    color,
    align,
    valign,
    plate,
    shadow: raw.shadow === true || plate === 'shadow',
  };
}

function readImage(base: OverlayBase, raw: PlainObject): ImageOverlay | null {
  const image = raw.image;
  if (!isPlainObject(image) || !isOverlayImageSource(image.src)) return null;
  const read: OverlayImage = { src: image.src, fit: image.fit === 'cover' ? 'cover' : 'contain' };
  const path = cutText(image.path, 512);
  if (path !== undefined) read.path = path;
  if (isUuid(image.mediaId)) read.mediaId = image.mediaId;
  const title = cutText(image.title, 200);
  if (title !== undefined) read.title = title;
  return { ...ordered(base, 'image'), image: orderedImage(read) };
}

/** One key order for every image, so items compare equal as JSON text. */
function orderedImage(image: OverlayImage): OverlayImage {
  const ordered: OverlayImage = { src: image.src, fit: image.fit };
  if (image.path !== undefined) ordered.path = image.path;
  if (image.mediaId !== undefined) ordered.mediaId = image.mediaId;
  if (image.title !== undefined) ordered.title = image.title;
  return ordered;
}

function readLink(value: unknown) {
  return typeof value === 'string' ? parseYouTubeLink(value) : null;
}

function readYouTube(base: OverlayBase, raw: PlainObject): YouTubeOverlay | null {
  const link = isYouTubeVideoId(raw.videoId)
    ? { videoId: raw.videoId, start: 0 }
    : (readLink(raw.youtubeUrl) ?? readLink(raw.url));
  if (link === null) return null;
  const start = isNumber(raw.start) ? Math.floor(raw.start) : link.start;
  return {
    ...ordered(base, 'youtube'),
    videoId: link.videoId,
    start: clamp(start, 0, YOUTUBE_START_LIMIT_SEC),
    muted: raw.muted !== false,
    loop: raw.loop === true,
    autoplayOnApply: raw.autoplayOnApply !== false,
    controlsHidden: raw.controlsHidden !== false,
  };
}

/** One item as stored and shown, or null when any check marked invalid fails. */
export function parseOverlayItem(value: unknown): OverlayItem | null {
  if (!isPlainObject(value)) return null;
  const base = readBase(value);
  if (base === null) return null;
  switch (value.type) {
    case 'text':
      return readText(base, value);
    case 'image':
      return readImage(base, value);
    case 'youtube':
      return readYouTube(base, value);
    default:
      return null;
  }
}

function utf8Length(text: string): number {
  return new TextEncoder().encode(text).length;
}

/** The whole list, or null when any item or any list rule fails. */
export function parseOverlayItems(value: unknown): OverlayItem[] | null {
  if (!Array.isArray(value) || value.length > OVERLAY_ITEM_LIMIT) return null;
  const items: OverlayItem[] = [];
  for (const raw of value) {
    const item = parseOverlayItem(raw);
    if (item === null) return null;
    items.push(item);
  }
  if (items.filter((item) => item.type === 'youtube').length > 1) return null;
  if (utf8Length(JSON.stringify(items)) > OVERLAY_LIST_BYTE_LIMIT) return null;
  return items;
}

// ---------------------------------------------------------------- sets

function readRev(value: unknown): number {
  return Number.isInteger(value) && (value as number) >= 0 && (value as number) <= OVERLAY_REV_LIMIT
    ? (value as number)
    : 0;
}

/** A whole set, or null when its program id or its items fail. */
export function parseOverlaySet(value: unknown): OverlaySet | null {
  if (!isPlainObject(value) || !isUuid(value.programId)) return null;
  const items = parseOverlayItems(value.items);
  if (items === null) return null;
  return {
    rev: readRev(value.rev),
    hidden: value.hidden === true,
    programId: value.programId,
    items,
  };
}

export function emptyOverlaySet(programId: string): OverlaySet {
  return { rev: 0, hidden: false, programId, items: [] };
}

export function hasInvalidYouTubeOverlay(items: readonly OverlayItem[]): boolean {
  return items.some((item) => item.type === 'youtube' && !isYouTubeVideoId(item.videoId));
}

// ---------------------------------------------------------------- comparison

// A display address is rebuilt from the media folder each time it is read, so
// an image is the same image when its fit and media item are.
function comparable(item: OverlayItem): unknown {
  if (item.type !== 'image') return item;
  return { ...item, image: { fit: item.image.fit, mediaId: item.image.mediaId } };
}

function itemText(item: OverlayItem): string {
  return JSON.stringify(comparable(item));
}

export function sameOverlaySet(a: OverlaySet, b: OverlaySet): boolean {
  return (
    a.hidden === b.hidden &&
    a.programId === b.programId &&
    JSON.stringify(a.items.map(comparable)) === JSON.stringify(b.items.map(comparable))
  );
}

/**
 * The changes an apply would make: one per new or edited draft item, one per
 * applied item the draft dropped, one for the hidden flag. A set that differs
 * only in its order (or program) still counts one, so it can be applied.
 */
export function countOverlayChanges(draft: OverlaySet, applied: OverlaySet): number {
  if (sameOverlaySet(draft, applied)) return 0;
  const appliedById = new Map(applied.items.map((item) => [item.id, itemText(item)]));
  const draftIds = new Set(draft.items.map((item) => item.id));
  let changes = 0;
  for (const item of draft.items) {
    if (appliedById.get(item.id) !== itemText(item)) changes += 1;
  }
  for (const item of applied.items) {
    if (!draftIds.has(item.id)) changes += 1;
  }
  if (draft.hidden !== applied.hidden) changes += 1;
  return Math.max(changes, 1);
}
