// Scripture text sizes: pixels on a 1920-wide stage, scaled with the stage's width by the
// renderers. The operator's last choice is remembered in local storage.

export const SCRIPTURE_STAGE_WIDTH = 1920;

export const SCRIPTURE_SIZE_IDS = ['s', 'm', 'l', 'xl', 'xxl'] as const;
export type ScriptureSize = (typeof SCRIPTURE_SIZE_IDS)[number];

export interface ScriptureSizeInfo {
  readonly id: ScriptureSize;
  /** Text size in pixels on the 1920-wide stage. */
  readonly px: number;
  readonly label: string;
}

/** Smallest first, the order the size buttons show them in. */
export const SCRIPTURE_SIZES: readonly ScriptureSizeInfo[] = Object.freeze([
  { id: 's', px: 72, label: 'S' },
  { id: 'm', px: 88, label: 'M' },
  { id: 'l', px: 104, label: 'L' },
  { id: 'xl', px: 112, label: 'XL' },
  { id: 'xxl', px: 120, label: 'XXL' },
]);

export const DEFAULT_SCRIPTURE_SIZE: ScriptureSize = 'xxl';
export const SCRIPTURE_SIZE_STORAGE_KEY = 'quarn-bible-scripture-size';
/** The reference line is this share of the text size. */
export const SCRIPTURE_REFERENCE_FACTOR = 0.38;
/** The reference line's extra shrink in its compact form. */
export const SCRIPTURE_COMPACT_FACTOR = 0.52;

export function isScriptureSize(value: unknown): value is ScriptureSize {
  return typeof value === 'string' && (SCRIPTURE_SIZE_IDS as readonly string[]).includes(value);
}

export function scriptureSizePx(size: ScriptureSize): number {
  return SCRIPTURE_SIZES.find((entry) => entry.id === size)?.px ?? 120;
}

/** The next smaller size; the smallest stays itself. */
export function smallerScriptureSize(size: ScriptureSize): ScriptureSize {
  const index = SCRIPTURE_SIZE_IDS.indexOf(size);
  return SCRIPTURE_SIZE_IDS[Math.max(0, index - 1)] ?? 's';
}

function stageScaled(px: number): string {
  return `calc(${px} * 100cqw / ${SCRIPTURE_STAGE_WIDTH})`;
}

export function scriptureFontSizeCss(size: ScriptureSize): string {
  return stageScaled(scriptureSizePx(size));
}

export function scriptureReferencePx(size: ScriptureSize, factor = 1): number {
  return Math.round(scriptureSizePx(size) * SCRIPTURE_REFERENCE_FACTOR * factor);
}

export function scriptureReferenceSizeCss(size: ScriptureSize, factor = 1): string {
  return stageScaled(scriptureReferencePx(size, factor));
}

// Storage can be missing or refuse (private mode, quota): a failed read is the default and
// a failed write is forgotten, since the choice is only a convenience.
function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function readStoredChoice<T extends string>(
  key: string,
  allowed: (value: unknown) => value is T,
  fallback: T,
): T {
  try {
    const value = storage()?.getItem(key);
    return allowed(value) ? value : fallback;
  } catch {
    return fallback;
  }
}

export function storeChoice(key: string, value: string): void {
  try {
    storage()?.setItem(key, value);
  } catch {
    // Remembering the choice is best effort.
  }
}

export function readScriptureSize(): ScriptureSize {
  return readStoredChoice(SCRIPTURE_SIZE_STORAGE_KEY, isScriptureSize, DEFAULT_SCRIPTURE_SIZE);
}

export function storeScriptureSize(size: ScriptureSize): void {
  storeChoice(SCRIPTURE_SIZE_STORAGE_KEY, size);
}
