import { describe, expect, it } from 'vitest';
import { nextFitScale } from './use-stage-fit';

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
