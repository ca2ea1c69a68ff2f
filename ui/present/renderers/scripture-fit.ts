import type { RefObject } from 'react';
import { nextFitScale, useStageFit, type FitMeasure } from '../stage/use-stage-fit';

/** A passage is never shrunk below this; beyond it the text overflows rather than vanish. */
export const SCRIPTURE_FIT_MIN_SCALE = 0.2;

/** The scale that fits the passage into its area (0.2 … 1), or null to keep the current one. */
export function nextScriptureFitScale(current: number, measure: FitMeasure): number | null {
  return nextFitScale(current, measure, SCRIPTURE_FIT_MIN_SCALE);
}

export interface ScriptureFit {
  areaRef: RefObject<HTMLDivElement | null>;
  boxRef: RefObject<HTMLDivElement | null>;
  scale: number;
}

/** Scales a scripture panel's text box down into its area, as the lyric stage fits its lines. */
export function useScriptureFit(enabled: boolean, contentKey: string): ScriptureFit {
  const { stageRef, contentRef, scale } = useStageFit(enabled, contentKey, SCRIPTURE_FIT_MIN_SCALE);
  return { areaRef: stageRef, boxRef: contentRef, scale };
}
