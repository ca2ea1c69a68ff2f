import { useEffect, useRef, useState, type RefObject } from 'react';
import { FIT_SCALE_EPSILON, type FitMeasure } from '../stage/use-stage-fit';

/** A passage is never shrunk below this; beyond it the text overflows rather than vanish. */
export const SCRIPTURE_FIT_MIN_SCALE = 0.2;

/** The scale that fits the passage into its area (0.2 … 1), or null to keep the current one. */
export function nextScriptureFitScale(current: number, measure: FitMeasure): number | null {
  const { freeWidth, freeHeight, contentWidth, contentHeight } = measure;
  if (!(freeWidth > 0 && freeHeight > 0 && contentWidth > 0 && contentHeight > 0)) return null;
  const fitting = Math.min(freeWidth / contentWidth, freeHeight / contentHeight);
  const scale = Math.min(1, Math.max(SCRIPTURE_FIT_MIN_SCALE, fitting));
  return Math.abs(scale - current) < FIT_SCALE_EPSILON ? null : scale;
}

function measureArea(area: HTMLElement, box: HTMLElement): FitMeasure {
  const style = area.ownerDocument.defaultView?.getComputedStyle(area);
  const px = (value: string | undefined) => Number.parseFloat(value ?? '') || 0;
  return {
    freeWidth: area.clientWidth - px(style?.paddingLeft) - px(style?.paddingRight),
    freeHeight: area.clientHeight - px(style?.paddingTop) - px(style?.paddingBottom),
    contentWidth: box.scrollWidth,
    contentHeight: box.scrollHeight,
  };
}

export interface ScriptureFit {
  areaRef: RefObject<HTMLDivElement | null>;
  boxRef: RefObject<HTMLDivElement | null>;
  scale: number;
}

/**
 * Scales a scripture panel's text box down into its area: measured at most once per
 * animation frame, on mount, when the content key or the area's size changes, and once
 * the fonts have loaded. Disabled (no lines), the scale is 1.
 */
export function useScriptureFit(enabled: boolean, contentKey: string): ScriptureFit {
  const areaRef = useRef<HTMLDivElement>(null);
  const boxRef = useRef<HTMLDivElement>(null);
  const [scale, setScale] = useState(1);

  useEffect(() => {
    const area = areaRef.current;
    if (!enabled || !area) return;
    const view = area.ownerDocument.defaultView ?? window;
    let frame = 0;
    let alive = true;
    const schedule = () => {
      if (!alive) return;
      view.cancelAnimationFrame(frame);
      frame = view.requestAnimationFrame(() => {
        const box = boxRef.current;
        if (!alive || !box) return;
        const measure = measureArea(area, box);
        setScale((current) => nextScriptureFitScale(current, measure) ?? current);
      });
    };
    schedule();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(schedule);
    observer?.observe(area);
    void area.ownerDocument.fonts?.ready.then(schedule);
    return () => {
      alive = false;
      view.cancelAnimationFrame(frame);
      observer?.disconnect();
    };
  }, [enabled, contentKey]);

  return { areaRef, boxRef, scale: enabled ? scale : 1 };
}
