// The slide strip's sizes and stored preferences: the thumbnail height from
// the window, the largest scale the body allows, each thumbnail's state, and
// the scale and visibility kept in the web view's local storage.

export const STRIP_PREFS_KEY = 'quarn-run-slide-strip';
export const STRIP_MIN_SCALE = 0.5;
export const STRIP_MAX_SCALE = 1.6;
export const STRIP_CHROME_PX = 18;
const SECTION_ROW_PX = 40;
const ROOT_FONT_PX = 16;

export interface StripPrefs {
  scale: number;
  visible: boolean;
}

export const DEFAULT_STRIP_PREFS: StripPrefs = { scale: 1, visible: true };

export type StripLayout = 'wide' | 'compact';

export function readStripPrefs(storage: Pick<Storage, 'getItem'> | null): StripPrefs {
  try {
    const text = storage?.getItem(STRIP_PREFS_KEY);
    if (text === null || text === undefined) return { ...DEFAULT_STRIP_PREFS };
    const value: unknown = JSON.parse(text);
    if (typeof value !== 'object' || value === null) return { ...DEFAULT_STRIP_PREFS };
    const { scale, visible } = value as Record<string, unknown>;
    const scaleOk = typeof scale === 'number' && Number.isFinite(scale) && scale >= STRIP_MIN_SCALE;
    return {
      // A scale above the top is read as the top; anything else unreadable as 1.
      scale: scaleOk ? Math.min(scale, STRIP_MAX_SCALE) : 1,
      visible: visible !== false,
    };
  } catch {
    return { ...DEFAULT_STRIP_PREFS };
  }
}

export function writeStripPrefs(storage: Pick<Storage, 'setItem'> | null, prefs: StripPrefs) {
  try {
    storage?.setItem(STRIP_PREFS_KEY, JSON.stringify(prefs));
  } catch {
    // A full or blocked storage only loses the preference, never the show.
  }
}

/** The thumbnail height in px at scale 1 for a window of the given height. */
export function baseThumbHeightPx(windowHeightPx: number, layout: StripLayout): number {
  if (layout === 'compact') return Math.min(windowHeightPx * 0.26, 9 * ROOT_FONT_PX);
  if (windowHeightPx >= 1100) return Math.min(windowHeightPx * 0.28, 13.5 * ROOT_FONT_PX);
  return Math.min(windowHeightPx * 0.24, 10.625 * ROOT_FONT_PX);
}

/** The strip's height at scale 1 when it cannot be measured. */
export function naturalStripHeightPx(
  windowHeightPx: number,
  layout: StripLayout,
  hasSections: boolean,
): number {
  const sections = hasSections ? SECTION_ROW_PX : 0;
  const thumb = baseThumbHeightPx(windowHeightPx, layout);
  const padding = layout === 'wide' ? 20 : 8 + 40;
  return STRIP_CHROME_PX + sections + thumb + padding;
}

/** The largest scale: the strip never takes more than 60 % of the body. */
export function maxStripScale(bodyHeightPx: number, naturalHeightPx: number): number {
  if (!(naturalHeightPx > 0) || !(bodyHeightPx > 0)) return STRIP_MAX_SCALE;
  const allowed = (0.6 * bodyHeightPx) / naturalHeightPx;
  return Math.max(STRIP_MIN_SCALE, Math.min(STRIP_MAX_SCALE, allowed));
}

export function clampStripScale(scale: number, max: number): number {
  return Math.min(Math.max(scale, STRIP_MIN_SCALE), Math.max(max, STRIP_MIN_SCALE));
}

export type ThumbState = 'onair' | 'hold' | 'current' | 'next' | 'idle';

export function thumbState(
  index: number,
  slideIndex: number,
  onAir: boolean,
  blackout: boolean,
): ThumbState {
  if (index === slideIndex) return blackout ? 'hold' : onAir ? 'onair' : 'current';
  if (index === slideIndex + 1) return 'next';
  return 'idle';
}
