import { useLayoutEffect, useRef, useState, type RefObject } from 'react';

/** Scale changes smaller than this are dropped, so the stage never oscillates. */
export const FIT_SCALE_EPSILON = 0.005;

export interface FitMeasure {
  freeWidth: number;
  freeHeight: number;
  contentWidth: number;
  contentHeight: number;
}

/**
 * The scale that fits the content into the free space (never above 1, never
 * below `minScale`), or null to keep the current one.
 */
export function nextFitScale(current: number, measure: FitMeasure, minScale = 0): number | null {
  const { freeWidth, freeHeight, contentWidth, contentHeight } = measure;
  if (!(freeWidth > 0 && freeHeight > 0 && contentWidth > 0 && contentHeight > 0)) return null;
  const fitting = Math.min(freeWidth / contentWidth, freeHeight / contentHeight);
  const scale = Math.min(1, Math.max(minScale, fitting));
  return Math.abs(scale - current) < FIT_SCALE_EPSILON ? null : scale;
}

function measureFit(stage: HTMLElement, content: HTMLElement): FitMeasure {
  const style = stage.ownerDocument.defaultView?.getComputedStyle(stage);
  const px = (value: string | undefined) => Number.parseFloat(value ?? '') || 0;
  return {
    freeWidth: stage.clientWidth - px(style?.paddingLeft) - px(style?.paddingRight),
    freeHeight: stage.clientHeight - px(style?.paddingTop) - px(style?.paddingBottom),
    contentWidth: content.scrollWidth,
    contentHeight: content.scrollHeight,
  };
}

export interface StageFit<S extends HTMLElement, C extends HTMLElement> {
  stageRef: RefObject<S | null>;
  contentRef: RefObject<C | null>;
  scale: number;
}

/**
 * Scales a block down until it fits its stage (a fluid stage's lyrics, a
 * scripture panel's text). A new content key is measured before the browser
 * paints, so the audience never sees one frame of the next slide at the last
 * slide's scale (a long slide after a short one would run past the window's edge).
 * Later changes (the stage's size, fonts finishing loading: a late font changes
 * every width) are measured at most once per animation frame. Disabled, it is 1.
 */
export function useStageFit<
  S extends HTMLElement = HTMLDivElement,
  C extends HTMLElement = HTMLDivElement,
>(enabled: boolean, contentKey: string, minScale = 0): StageFit<S, C> {
  const stageRef = useRef<S>(null);
  const contentRef = useRef<C>(null);
  const [scale, setScale] = useState(1);

  useLayoutEffect(() => {
    const stage = stageRef.current;
    if (!enabled || !stage) return;
    const view = stage.ownerDocument.defaultView ?? window;
    let frame = 0;
    let alive = true;
    // Layout sizes ignore the transform, so the block is measured the same
    // whatever scale it is drawn at now.
    const fit = () => {
      const content = contentRef.current;
      if (!alive || !content) return;
      const measure = measureFit(stage, content);
      setScale((current) => nextFitScale(current, measure, minScale) ?? current);
    };
    const schedule = () => {
      if (!alive) return;
      view.cancelAnimationFrame(frame);
      frame = view.requestAnimationFrame(fit);
    };
    fit();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(schedule);
    observer?.observe(stage);
    // Heard, not asked: reading `fonts.ready` makes the browser bring the whole page's
    // style up to date at once, and this runs for every stage at every slide.
    const fonts = stage.ownerDocument.fonts as FontFaceSet | undefined;
    fonts?.addEventListener('loadingdone', schedule);
    return () => {
      alive = false;
      view.cancelAnimationFrame(frame);
      observer?.disconnect();
      fonts?.removeEventListener('loadingdone', schedule);
    };
  }, [enabled, contentKey, minScale]);

  return { stageRef, contentRef, scale: enabled ? scale : 1 };
}
