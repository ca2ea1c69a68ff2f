// The drawing rules of scene elements, as plain values. The slide-deck editor draws its
// canvas with the same rules, so a scene looks the same while it is edited and live.

import type { CSSProperties } from 'react';
import {
  SCENE_FONT_CLASSES,
  SCENE_STAGE_WIDTH,
  type SceneElement,
  type SceneTextElement,
} from '../../library/slides/scene-types';

/** The default line height of scene text when an element sets no leading of its own. */
export const SCENE_DEFAULT_LEADING = 1.15;
/** The text shadow of a scene or overlay text that asks for one. */
export const STAGE_TEXT_SHADOW = '0 0.04em 0.35em rgb(0 0 0 / 0.65)';

/**
 * A size given in pixels of the 1920-wide reference stage, as a length that scales with
 * the width of the nearest size container (the stage).
 */
export function sceneFontSize(px: number): string {
  return `calc(${px} * 100cqw / ${SCENE_STAGE_WIDTH})`;
}

/** The pixel size `sceneFontSize` gives on a stage of the given width. */
export function sceneFontPx(px: number, stageWidthPx: number): number {
  return (px * stageWidthPx) / SCENE_STAGE_WIDTH;
}

/** Where an element sits: its box in percent of the stage, turned about its centre. */
export function sceneElementBox(
  element: Pick<SceneElement, 'x' | 'y' | 'w' | 'h' | 'rotate'>,
): CSSProperties {
  return {
    position: 'absolute',
    left: `${element.x}%`,
    top: `${element.y}%`,
    width: `${element.w}%`,
    height: `${element.h}%`,
    transform:
      element.rotate !== undefined && element.rotate !== 0
        ? `rotate(${element.rotate}deg)`
        : undefined,
  };
}

const VALIGN_CLASS: Readonly<Record<SceneTextElement['valign'], string>> = {
  top: 'quarn-scene-text-box quarn-valign-top',
  middle: 'quarn-scene-text-box quarn-valign-middle',
  bottom: 'quarn-scene-text-box quarn-valign-bottom',
};

/** The full-size column that holds a text element, its content at the top, middle or bottom. */
export function sceneTextBoxClass(element: Pick<SceneTextElement, 'valign'>): string {
  return VALIGN_CLASS[element.valign] ?? VALIGN_CLASS.top;
}

export function sceneTextBoxStyle(element: Pick<SceneTextElement, 'background'>): CSSProperties {
  return element.background ? { backgroundColor: element.background } : {};
}

const WEIGHT_CLASS: Readonly<Record<SceneTextElement['weight'], string>> = {
  regular: 'quarn-weight-regular',
  medium: 'quarn-weight-medium',
  semibold: 'quarn-weight-semibold',
  bold: 'quarn-weight-bold',
};

const ALIGN_CLASS: Readonly<Record<SceneTextElement['align'], string>> = {
  left: 'quarn-align-left',
  center: 'quarn-align-center',
  right: 'quarn-align-right',
};

/** Font, weight, alignment and italic of a text element, as classes. */
export function sceneTextClass(
  element: Pick<SceneTextElement, 'font' | 'weight' | 'align' | 'italic'>,
): string {
  return [
    'quarn-scene-text',
    SCENE_FONT_CLASSES[element.font] ?? SCENE_FONT_CLASSES.outfit,
    WEIGHT_CLASS[element.weight] ?? WEIGHT_CLASS.regular,
    ALIGN_CLASS[element.align] ?? ALIGN_CLASS.left,
    element.italic ? 'quarn-italic' : null,
  ]
    .filter(Boolean)
    .join(' ');
}

/** Colour, size, leading and shadow of a text element. */
export function sceneTextStyle(
  element: Pick<SceneTextElement, 'color' | 'size' | 'leading' | 'shadow'>,
): CSSProperties {
  return {
    color: element.color,
    fontSize: sceneFontSize(element.size),
    lineHeight: element.leading ?? SCENE_DEFAULT_LEADING,
    textShadow: element.shadow ? STAGE_TEXT_SHADOW : undefined,
  };
}
