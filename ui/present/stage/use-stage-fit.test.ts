// @vitest-environment jsdom
import { act, render } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { nextFitScale, useStageFit } from './use-stage-fit';

const measure = (
  freeWidth: number,
  freeHeight: number,
  contentWidth: number,
  contentHeight: number,
) => ({
  freeWidth,
  freeHeight,
  contentWidth,
  contentHeight,
});

describe('nextFitScale', () => {
  it.each([
    ['a line twice the free width halves', 1, measure(560, 360, 1120, 100), 0.5],
    ['height limits when it is the tighter side', 1, measure(560, 300, 280, 600), 0.5],
    ['a short slide is never scaled up', 0.5, measure(560, 360, 100, 50), 1],
    ['a change under 0.005 is ignored', 0.5, measure(560, 360, 1115, 100), null],
    ['a change of 0.005 or more is taken', 0.5, measure(560, 360, 1100, 100), 560 / 1100],
    ['an unsized stage changes nothing', 1, measure(0, 360, 1120, 100), null],
    ['unsized content changes nothing', 1, measure(560, 360, 1120, 0), null],
  ])('%s', (_case, current, sizes, expected) => {
    const next = nextFitScale(current, sizes);
    if (expected === null) expect(next).toBeNull();
    else expect(next).toBeCloseTo(expected, 10);
  });
});

describe('useStageFit', () => {
  const sized = (element: HTMLElement, width: number, height: number, scroll = false) => {
    Object.defineProperty(element, scroll ? 'scrollWidth' : 'clientWidth', {
      configurable: true,
      get: () => width,
    });
    Object.defineProperty(element, scroll ? 'scrollHeight' : 'clientHeight', {
      configurable: true,
      get: () => height,
    });
  };
  const frames = () => act(() => new Promise((done) => requestAnimationFrame(() => done(null))));
  /** A 560 × 360 stage around content of the given width and 100 px high. */
  function FitStage(props: {
    slide: string;
    contentWidth: number;
    onScale: (scale: number) => void;
  }) {
    const fit = useStageFit(true, props.slide);
    props.onScale(fit.scale);
    return createElement(
      'div',
      {
        ref: (stage: HTMLDivElement | null) => {
          if (stage) sized(stage, 560, 360);
          fit.stageRef.current = stage;
        },
      },
      createElement('div', {
        ref: (content: HTMLDivElement | null) => {
          if (content) sized(content, props.contentWidth, 100, true);
          fit.contentRef.current = content;
        },
      }),
    );
  }

  afterEach(() => {
    delete (document as { fonts?: unknown }).fonts;
  });

  it('measures again when fonts finish loading, without asking the font set whether it is ready', async () => {
    let readyAsked = 0;
    const fonts = new EventTarget();
    Object.defineProperty(fonts, 'ready', {
      get: () => {
        readyAsked += 1;
        return Promise.resolve();
      },
    });
    Object.defineProperty(document, 'fonts', { configurable: true, value: fonts });
    let scale = 0;
    const view = render(
      createElement(FitStage, { slide: 'one', contentWidth: 1120, onScale: (at) => (scale = at) }),
    );
    await frames();
    expect(scale).toBeCloseTo(0.5, 10);

    // The font arrives and the line grows.
    sized(view.container.firstElementChild!.firstElementChild as HTMLElement, 2240, 100, true);
    act(() => void fonts.dispatchEvent(new Event('loadingdone')));
    await frames();
    expect(scale).toBeCloseTo(0.25, 10);
    expect(readyAsked).toBe(0);
  });

  it('fits a new slide before the browser paints it, with no frame at the last scale', () => {
    // The content's width per key stands for the lines each slide draws.
    const widths: Record<string, number> = { long: 1120, short: 280 };
    let scale = 0;
    const stage = (slide: string) =>
      createElement(FitStage, {
        slide,
        contentWidth: widths[slide]!,
        onScale: (at) => (scale = at),
      });
    // No animation frame runs between these renders and the reads.
    const view = render(stage('long'));
    expect(scale).toBeCloseTo(0.5, 10);
    view.rerender(stage('short'));
    expect(scale).toBe(1);
    view.rerender(stage('long'));
    expect(scale).toBeCloseTo(0.5, 10);
  });
});
