import { describe, expect, it } from 'vitest';
import {
  clampElementBox,
  draggedFrame,
  ELEMENT_RESIZE_HANDLES,
  elementSnapTargets,
  moveElementLayer,
  moveListItem,
  newImageElementBox,
  overlaySnapTargets,
  resizeElementBox,
  snapElementMove,
  snapThresholdsForFrame,
  type ElementBox,
  type ElementResizeHandle,
  type FrameDragRules,
} from './element-frames';

const STAGE = { x: [0, 50, 100], y: [0, 50, 100] };
const ONE = { x: 1, y: 1 };

describe('clampElementBox', () => {
  it.each([
    [
      'inside stays, rounded',
      { x: 10.123, y: 20.456, w: 30.005, h: 40 },
      { x: 10.12, y: 20.46, w: 30.01, h: 40 },
    ],
    ['position limits', { x: -150, y: 250, w: 10, h: 10 }, { x: -100, y: 200, w: 10, h: 10 }],
    ['size limits', { x: 0, y: 0, w: 1.5, h: 250 }, { x: 0, y: 0, w: 2, h: 200 }],
  ])('%s', (_name, box, expected) => {
    expect(clampElementBox(box)).toEqual(expected);
  });
});

describe('snapElementMove', () => {
  const cases: [string, ElementBox, { x: number[]; y: number[] }, ElementBox][] = [
    // Left edge 0.8 from 0 snaps; top 30 is far from everything.
    [
      'left edge within threshold',
      { x: 0.8, y: 30, w: 20, h: 10 },
      { x: [0], y: [] },
      { x: 0, y: 30, w: 20, h: 10 },
    ],
    // Exactly on the threshold still snaps.
    [
      'at the threshold',
      { x: 1, y: 30, w: 20, h: 10 },
      { x: [0], y: [] },
      { x: 0, y: 30, w: 20, h: 10 },
    ],
    [
      'just beyond the threshold',
      { x: 1.01, y: 30, w: 20, h: 10 },
      { x: [], y: [] },
      { x: 1.01, y: 30, w: 20, h: 10 },
    ],
    // Centre 49.5 → 50 wins over nothing else.
    [
      'centre line',
      { x: 39.5, y: 44.6, w: 20, h: 10 },
      { x: [50], y: [50] },
      { x: 40, y: 45, w: 20, h: 10 },
    ],
    // Right edge 100.7 → 100.
    [
      'right edge',
      { x: 80.7, y: 30, w: 20, h: 10 },
      { x: [100], y: [] },
      { x: 80, y: 30, w: 20, h: 10 },
    ],
  ];
  it.each(cases)('%s', (_name, box, guides, expected) => {
    const result = snapElementMove(box, STAGE, ONE);
    expect(result.box).toEqual(expected);
    expect(result.guides).toEqual(guides);
  });

  it('moves freely without targets (Alt held) and still clamps', () => {
    expect(snapElementMove({ x: 0.5, y: 250, w: 20, h: 10 }, null, ONE)).toEqual({
      box: { x: 0.5, y: 200, w: 20, h: 10 },
      guides: { x: [], y: [] },
    });
  });

  it('takes the closest pair and the first found on a tie', () => {
    // Left 4.6 is 0.4 from 5, right 24.6 is 0.6 from... nothing; left also 4.6 from 0 (too far).
    const closest = snapElementMove(
      { x: 4.6, y: 30, w: 20, h: 10 },
      { x: [0, 5, 25.1], y: [] },
      ONE,
    );
    expect(closest.box.x).toBe(5);
    // Left 0.5 from 0 and right 20.5 from 21: both 0.5 away; the left line is looked at first.
    const tie = snapElementMove({ x: 0.5, y: 30, w: 20, h: 10 }, { x: [21, 0], y: [] }, ONE);
    expect(tie.box.x).toBe(0);
  });

  it('draws every target that sits on a moved line, once', () => {
    const result = snapElementMove(
      { x: 0.5, y: 30, w: 50, h: 10 },
      { x: [0, 0, 24.97, 50, 77], y: [] },
      ONE,
    );
    expect(result.box.x).toBe(0);
    expect(result.guides.x).toEqual([0, 24.97, 50]);
  });

  it('gives each axis its own threshold', () => {
    const thresholds = snapThresholdsForFrame(8, 800, 450);
    expect(thresholds.x).toBeCloseTo(1);
    expect(thresholds.y).toBeCloseTo(1.78, 2);
    // 1.5 % off vertically snaps on a 450-px-high frame, not horizontally on an 800-px-wide one.
    const result = snapElementMove({ x: 1.5, y: 1.5, w: 10, h: 10 }, STAGE, thresholds);
    expect(result.box).toEqual({ x: 1.5, y: 0, w: 10, h: 10 });
  });
});

describe('snap targets', () => {
  const items = [
    { id: 'a', x: 10, y: 20, w: 30, h: 40 },
    { id: 'b', x: 60, y: 60, w: 10, h: 10 },
  ];
  it('lists the stage lines and the three lines of every other element', () => {
    expect(elementSnapTargets(items, 'b')).toEqual({
      x: [0, 50, 100, 10, 25, 40],
      y: [0, 50, 100, 20, 40, 60],
    });
    expect(overlaySnapTargets(items, 'a')).toEqual({
      x: [0, 5, 50, 95, 100, 60, 65, 70],
      y: [0, 5, 50, 78, 95, 100, 60, 65, 70],
    });
  });
});

describe('resizeElementBox', () => {
  const start: ElementBox = { x: 10, y: 10, w: 40, h: 20 };
  const plain: [ElementResizeHandle, number, number, ElementBox][] = [
    ['e', 5, 99, { x: 10, y: 10, w: 45, h: 20 }],
    ['w', 5, 99, { x: 15, y: 10, w: 35, h: 20 }],
    ['n', 99, -4, { x: 10, y: 6, w: 40, h: 24 }],
    ['s', 99, 3.333, { x: 10, y: 10, w: 40, h: 23.33 }],
    ['se', 5, 5, { x: 10, y: 10, w: 45, h: 25 }],
    ['nw', -5, -5, { x: 5, y: 5, w: 45, h: 25 }],
    // Shrunk past the minimum: the dragged edge stops 2 from the other.
    ['e', -50, 0, { x: 10, y: 10, w: 2, h: 20 }],
    ['w', 50, 0, { x: 48, y: 10, w: 2, h: 20 }],
    ['n', 0, 30, { x: 10, y: 28, w: 40, h: 2 }],
  ];
  it.each(plain)('%s by (%s, %s) without options', (handle, dx, dy, expected) => {
    expect(resizeElementBox(start, handle, dx, dy).box).toEqual(expected);
  });

  const locked: [ElementResizeHandle, number, number, ElementBox][] = [
    // Width grew relatively more (+25 %), height follows; top-left stays.
    ['se', 10, 1, { x: 10, y: 10, w: 50, h: 25 }],
    // Height grew more (+50 %), width follows.
    ['se', 1, 10, { x: 10, y: 10, w: 60, h: 30 }],
    // Anchored at the bottom-right corner (50, 30).
    ['nw', -10, 0, { x: 0, y: 5, w: 50, h: 25 }],
    ['ne', 10, 0, { x: 10, y: 5, w: 50, h: 25 }],
    ['sw', -10, 0, { x: 0, y: 10, w: 50, h: 25 }],
    // Shrunk to nothing: the smaller side stops at 2 and the aspect holds.
    ['se', -45, -45, { x: 10, y: 10, w: 4, h: 2 }],
  ];
  it.each(locked)('%s by (%s, %s) with the aspect locked', (handle, dx, dy, expected) => {
    const result = resizeElementBox(start, handle, dx, dy, {
      lockAspect: true,
      targets: STAGE,
      thresholds: ONE,
    });
    expect(result.box).toEqual(expected);
    expect(result.guides).toEqual({ x: [], y: [] });
  });

  it('ignores the aspect lock on side handles', () => {
    expect(resizeElementBox(start, 'e', 10, 0, { lockAspect: true }).box).toEqual({
      x: 10,
      y: 10,
      w: 50,
      h: 20,
    });
  });

  it('snaps each moved edge alone and records its guide', () => {
    const result = resizeElementBox(start, 'se', 40.6, 19.4, { targets: STAGE, thresholds: ONE });
    // Right edge 90.6 is not near 100; bottom 49.4 snaps to 50.
    expect(result.box).toEqual({ x: 10, y: 10, w: 80.6, h: 40 });
    expect(result.guides).toEqual({ x: [], y: [50] });
    const left = resizeElementBox(start, 'w', -9.5, 0, { targets: STAGE, thresholds: ONE });
    expect(left.box).toEqual({ x: 0, y: 10, w: 50, h: 20 });
    expect(left.guides).toEqual({ x: [0], y: [] });
  });

  it('lists the eight handles clockwise from the top left', () => {
    expect(ELEMENT_RESIZE_HANDLES).toEqual(['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w']);
  });
});

describe('draggedFrame', () => {
  // An 800 × 400 px frame: 8 px is 1 % across and 2 % down.
  const from = (handle: ElementResizeHandle | null) => ({
    box: { x: 10, y: 10, w: 40, h: 20 },
    handle,
    pointerX: 100,
    pointerY: 100,
    frameWidthPx: 800,
    frameHeightPx: 400,
  });
  const rules = (change: Partial<FrameDragRules> = {}): FrameDragRules => ({
    targets: STAGE,
    snapPx: 8,
    snapResize: true,
    lockAspect: false,
    ...change,
  });
  const cases: [
    string,
    ElementResizeHandle | null,
    [number, number],
    FrameDragRules,
    ElementBox,
    { x: number[]; y: number[] },
  ][] = [
    [
      'moves by the travel in percent of the frame',
      null,
      [180, 140],
      rules(),
      { x: 20, y: 20, w: 40, h: 20 },
      { x: [], y: [] },
    ],
    // Left edge at 2 % is 16 px from 0 (no snap); top at 1.5 % is 6 px from 0.
    [
      'snaps within the pixel threshold of each axis',
      null,
      [36, 66],
      rules(),
      { x: 2, y: 0, w: 40, h: 20 },
      { x: [], y: [0] },
    ],
    [
      'moves freely without targets',
      null,
      [36, 66],
      rules({ targets: null }),
      { x: 2, y: 1.5, w: 40, h: 20 },
      { x: [], y: [] },
    ],
    // Right edge at 99.5 % snaps to the stage edge.
    [
      'snaps a resized edge',
      'e',
      [496, 100],
      rules(),
      { x: 10, y: 10, w: 90, h: 20 },
      { x: [100], y: [] },
    ],
    [
      'resizes freely when resizing does not snap',
      'e',
      [496, 100],
      rules({ snapResize: false }),
      { x: 10, y: 10, w: 89.5, h: 20 },
      { x: [], y: [] },
    ],
    [
      'keeps the aspect on a corner when locked',
      'se',
      [180, 104],
      rules({ lockAspect: true }),
      { x: 10, y: 10, w: 50, h: 25 },
      { x: [], y: [] },
    ],
    [
      'follows the pointer on a corner when not locked',
      'se',
      [180, 104],
      rules(),
      { x: 10, y: 10, w: 50, h: 21 },
      { x: [], y: [] },
    ],
  ];
  it.each(cases)('%s', (_name, handle, [x, y], given, box, guides) => {
    expect(draggedFrame(from(handle), x, y, given)).toEqual({ box, guides });
  });
});

describe('moveElementLayer and moveListItem', () => {
  const list = ['a', 'b', 'c', 'd'].map((id) => ({ id }));
  const ids = (items: { id: string }[]) => items.map((item) => item.id).join('');
  it.each([
    ['b', 'front', 'acdb'],
    ['c', 'back', 'cabd'],
    ['b', 'forward', 'acbd'],
    ['b', 'backward', 'bacd'],
    ['d', 'forward', 'abcd'],
    ['a', 'backward', 'abcd'],
    ['zz', 'front', 'abcd'],
  ] as const)('%s to %s', (id, where, expected) => {
    expect(ids(moveElementLayer(list, id, where))).toBe(expected);
  });

  it.each([
    [0, 2, 'bcad'],
    [3, 0, 'dabc'],
    [1, 99, 'acdb'],
    [1, 1, 'abcd'],
    [-1, 2, 'abcd'],
    [4, 0, 'abcd'],
  ])('moves index %s to %s', (from, to, expected) => {
    expect(ids(moveListItem(list, from, to))).toBe(expected);
  });
});

describe('newImageElementBox', () => {
  it.each([
    // A 16:9 picture: 40 × 40.
    [16 / 9, { x: 50, y: 50 }, { x: 30, y: 30, w: 40, h: 40 }],
    // A square picture is 40 wide, 71.11 high.
    [1, { x: 50, y: 50 }, { x: 30, y: 14.44, w: 40, h: 71.11 }],
    // A tall picture hits the 80 cap and the width shrinks to match.
    [0.5, { x: 50, y: 50 }, { x: 38.75, y: 10, w: 22.5, h: 80 }],
    // An unreadable aspect counts as 16:9.
    [0, { x: 20, y: 20 }, { x: 0, y: 0, w: 40, h: 40 }],
  ])('aspect %s around %o', (aspect, centre, expected) => {
    expect(newImageElementBox(aspect, centre)).toEqual(expected);
  });
});
