// Measuring scripture text the way the audience stage will draw it, so line breaks chosen
// here are the ones people see. Without a canvas (tests, a worker) a character count
// stands in for the width.

import type {
  ThemeFontFamily,
  ThemeFontWeight,
  ThemeLook,
  ThemeTextCase,
} from '../themes/theme-look';
import {
  DEFAULT_SCRIPTURE_SIZE,
  SCRIPTURE_STAGE_WIDTH,
  scriptureSizePx,
  type ScriptureSize,
} from './scripture-sizes';

/** Usable line width as a share of the stage width. */
export const SCRIPTURE_LINE_WIDTH_FACTOR = 0.9;
/** Average character width as a share of the font size, when nothing can be measured. */
export const SCRIPTURE_CHAR_WIDTH_FACTOR = 0.52;

export interface ScriptureMeasureSpec {
  scriptureSize: ScriptureSize;
  stageWidthPx?: number;
  fontFamily?: ThemeFontFamily;
  fontWeight?: ThemeFontWeight;
  textCase?: ThemeTextCase;
}

export type MeasureText = (text: string) => number;

const WEIGHT_NUMBERS: Readonly<Record<ThemeFontWeight, number>> = {
  regular: 400,
  medium: 500,
  semibold: 600,
  bold: 700,
};

const FAMILY_NAMES: Readonly<Record<ThemeFontFamily, string>> = {
  outfit: 'Outfit',
  syne: 'Syne',
};

export function defaultScriptureMeasureSpec(
  size: ScriptureSize = DEFAULT_SCRIPTURE_SIZE,
): ScriptureMeasureSpec {
  return { scriptureSize: size };
}

/** Measuring as a look draws: its family, weight and letter case at the given size. */
export function scriptureMeasureSpecOfLook(
  look: Pick<ThemeLook, 'fontFamily' | 'fontWeight' | 'textCase'>,
  size: ScriptureSize,
): ScriptureMeasureSpec {
  return {
    scriptureSize: size,
    fontFamily: look.fontFamily,
    fontWeight: look.fontWeight,
    textCase: look.textCase,
  };
}

export function scriptureStageWidth(sizing: ScriptureMeasureSpec): number {
  return sizing.stageWidthPx ?? SCRIPTURE_STAGE_WIDTH;
}

export function scriptureFontPx(sizing: ScriptureMeasureSpec): number {
  return (
    (scriptureSizePx(sizing.scriptureSize) * scriptureStageWidth(sizing)) / SCRIPTURE_STAGE_WIDTH
  );
}

/** The canvas font string, for example "400 120px Outfit, sans-serif". */
export function scriptureCanvasFont(sizing: ScriptureMeasureSpec): string {
  const weight = WEIGHT_NUMBERS[sizing.fontWeight ?? 'regular'];
  const family = FAMILY_NAMES[sizing.fontFamily ?? 'outfit'];
  return `${weight} ${scriptureFontPx(sizing)}px ${family}, sans-serif`;
}

function applyCase(text: string, textCase: ThemeTextCase | undefined): string {
  if (textCase === 'uppercase') return text.toUpperCase();
  if (textCase === 'lowercase') return text.toLowerCase();
  return text;
}

function canvasContext(): CanvasRenderingContext2D | null {
  if (typeof document === 'undefined') return null;
  try {
    return document.createElement('canvas').getContext('2d');
  } catch {
    return null;
  }
}

/** One measurer per build: it holds one canvas context for every verse it measures. */
export function scriptureMeasurer(sizing: ScriptureMeasureSpec): MeasureText {
  const fontPx = scriptureFontPx(sizing);
  const context = canvasContext();
  if (context === null) {
    return (text) => applyCase(text, sizing.textCase).length * fontPx * SCRIPTURE_CHAR_WIDTH_FACTOR;
  }
  context.font = scriptureCanvasFont(sizing);
  return (text) => context.measureText(applyCase(text, sizing.textCase)).width;
}

export function scriptureLineWidth(sizing: ScriptureMeasureSpec): number {
  return scriptureStageWidth(sizing) * SCRIPTURE_LINE_WIDTH_FACTOR;
}
