// Which overlay items a layer draws and where, as plain values.

import type { CSSProperties } from 'react';
import {
  overlayPlateColor,
  type OverlayItem,
  type OverlaySet,
  type TextOverlay,
} from '../overlays/overlay-model';
import { FONT_FAMILY_CSS, FONT_WEIGHT_CSS } from '../../library/themes/look-style';
import type { ThemeLook } from '../../library/themes/theme-look';
import { SCENE_STAGE_WIDTH } from '../../library/slides/scene-types';
import { STAGE_TEXT_SHADOW } from './scene-style';

export type OverlayMode = 'thumb' | 'preview' | 'live';

/** Thumbnails draw overlay text at this share of its stage size. */
export const OVERLAY_THUMB_TEXT_FACTOR = 0.35;
export const OVERLAY_PLATE_RADIUS = '0.35em';

/** Items that come from elsewhere may carry a turn; the stored model keeps none. */
type MaybeTurned = { rotate?: unknown };

function finite(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

/**
 * An item the layer can draw at all. The set was checked when it was read; this only
 * keeps a damaged item (from a draft or a caller that skipped the checks) from
 * breaking the whole layer.
 */
export function isDrawableOverlay(item: unknown): item is OverlayItem {
  if (typeof item !== 'object' || item === null) return false;
  const candidate = item as Partial<OverlayItem> & Record<string, unknown>;
  if (![candidate.x, candidate.y, candidate.w, candidate.h, candidate.opacity].every(finite))
    return false;
  switch (candidate.type) {
    case 'text':
      return typeof candidate.text === 'string';
    case 'image': {
      const image = candidate.image as { src?: unknown } | undefined;
      return typeof image === 'object' && image !== null && typeof image.src === 'string';
    }
    case 'youtube':
      return typeof candidate.videoId === 'string';
    default:
      return false;
  }
}

export interface OverlayDrawOptions {
  blackout: boolean;
  showWhenHidden: boolean;
}

/** The items a layer draws: none without a set, in blackout, or while the set is hidden. */
export function overlayItemsToDraw(
  set: OverlaySet | null | undefined,
  { blackout, showWhenHidden }: OverlayDrawOptions,
): OverlayItem[] {
  if (!set || blackout || (set.hidden && !showWhenHidden)) return [];
  if (!Array.isArray(set.items)) return [];
  return set.items.filter((item) => isDrawableOverlay(item) && item.visible !== false);
}

/** The box of an item in percent of the stage; text grows downwards from its minimum height. */
export function overlayItemBox(item: OverlayItem): CSSProperties {
  const turn = (item as MaybeTurned).rotate;
  const height = `${item.h}%`;
  return {
    position: 'absolute',
    left: `${item.x}%`,
    top: `${item.y}%`,
    width: `${item.w}%`,
    ...(item.type === 'text' ? { minHeight: height } : { height }),
    transform: finite(turn) && turn !== 0 ? `rotate(${turn}deg)` : undefined,
  };
}

/** The plate behind a text item: its colour and rounded corners, or nothing. */
export function overlayPlateStyle(item: Pick<TextOverlay, 'plate'>): CSSProperties {
  const color = overlayPlateColor(item.plate);
  return color === null ? {} : { backgroundColor: color, borderRadius: OVERLAY_PLATE_RADIUS };
}

const JUSTIFY: Readonly<Record<TextOverlay['valign'], string>> = {
  top: 'flex-start',
  middle: 'center',
  bottom: 'flex-end',
};

export function overlayTextFontFamily(
  font: TextOverlay['font'],
  look: Pick<ThemeLook, 'fontFamily'>,
): string {
  if (font === 'theme') return FONT_FAMILY_CSS[look.fontFamily] ?? FONT_FAMILY_CSS.outfit;
  if (font === 'syne') return FONT_FAMILY_CSS.syne;
  return FONT_FAMILY_CSS.outfit;
}

/** The column inside a text item's box: placement, font and the plate laid a second time. */
export function overlayTextInnerStyle(
  item: TextOverlay,
  look: Pick<ThemeLook, 'fontFamily'>,
): CSSProperties {
  return {
    justifyContent: JUSTIFY[item.valign] ?? JUSTIFY.top,
    textAlign: item.align,
    fontFamily: overlayTextFontFamily(item.font, look),
    fontWeight: FONT_WEIGHT_CSS[item.weight] ?? FONT_WEIGHT_CSS.regular,
    ...overlayPlateStyle(item),
  };
}

export function overlayTextSize(size: number, mode: OverlayMode): string {
  const factor = mode === 'thumb' ? ` * ${OVERLAY_THUMB_TEXT_FACTOR}` : '';
  return `calc(${size}${factor} * 100cqw / ${SCENE_STAGE_WIDTH})`;
}

export function overlayTextStyle(item: TextOverlay, mode: OverlayMode): CSSProperties {
  return {
    color: item.color === 'theme' ? '#ffffff' : item.color,
    opacity: item.opacity / 100,
    fontSize: overlayTextSize(item.size, mode),
    textShadow: item.shadow ? STAGE_TEXT_SHADOW : undefined,
  };
}

/** The editor's label of a selected item: "x 5 · y 78 · 52×12%". */
export function overlayBoxLabel(box: Pick<OverlayItem, 'x' | 'y' | 'w' | 'h'>): string {
  const r = Math.round;
  return `x ${r(box.x)} · y ${r(box.y)} · ${r(box.w)}×${r(box.h)}%`;
}
