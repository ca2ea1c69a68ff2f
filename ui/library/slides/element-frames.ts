// Box geometry for things placed on a 16:9 stage (slide items, overlays): moving
// with snapping, resizing from eight handles, a pointer's drag turned into
// either, layering, and the limits every box is kept within. All values are
// percent of the stage; the functions are pure so both editors (and their
// tests) share one set of rules. The pointer handling around them is in
// element-frame-drag.tsx.

export interface ElementBox {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Lines a moved box may snap to, per axis, in percent of the stage. */
export interface SnapTargets {
  x: readonly number[];
  y: readonly number[];
}

/** How close (in percent of the stage, per axis) a line must come to snap. */
export interface SnapThresholds {
  x: number;
  y: number;
}

/** The target lines a box snapped to, to be drawn while dragging. */
export interface SnapGuides {
  x: number[];
  y: number[];
}

export interface FrameResult {
  box: ElementBox;
  guides: SnapGuides;
}

export const ELEMENT_RESIZE_HANDLES = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'] as const;
export type ElementResizeHandle = (typeof ELEMENT_RESIZE_HANDLES)[number];

export type ElementLayerMove = 'front' | 'back' | 'forward' | 'backward';

const POSITION_LOW = -100;
const POSITION_HIGH = 200;
const SIZE_LOW = 2;
const SIZE_HIGH = 200;
// A target this close to a line of the moved box is drawn as a guide, so two
// targets that coincide both show.
const GUIDE_TOLERANCE = 0.05;

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

function round2(value: number): number {
  return Math.round(value * 100) / 100;
}

function noGuides(): SnapGuides {
  return { x: [], y: [] };
}

export function clampElementBox(box: ElementBox): ElementBox {
  return {
    x: round2(clamp(box.x, POSITION_LOW, POSITION_HIGH)),
    y: round2(clamp(box.y, POSITION_LOW, POSITION_HIGH)),
    w: round2(clamp(box.w, SIZE_LOW, SIZE_HIGH)),
    h: round2(clamp(box.h, SIZE_LOW, SIZE_HIGH)),
  };
}

/** Start, centre and end of a box on each axis. */
function threeLines(start: number, size: number): number[] {
  return [start, start + size / 2, start + size];
}

function boxLinesX(box: ElementBox): number[] {
  return threeLines(box.x, box.w);
}

function boxLinesY(box: ElementBox): number[] {
  return threeLines(box.y, box.h);
}

/** Targets for the slide-deck editor: stage edges and centre, and the lines of every other item. */
export function elementSnapTargets(
  elements: readonly (ElementBox & { id: string })[],
  movingId: string,
): SnapTargets {
  const x = [0, 50, 100];
  const y = [0, 50, 100];
  for (const element of elements) {
    if (element.id === movingId) continue;
    x.push(...boxLinesX(element));
    y.push(...boxLinesY(element));
  }
  return { x, y };
}

/** Targets for the overlay editor: adds the 5 % safe margin and the lower-third line at 78 %. */
export function overlaySnapTargets(
  items: readonly (ElementBox & { id: string })[],
  movingId: string,
): SnapTargets {
  const x = [0, 5, 50, 95, 100];
  const y = [0, 5, 50, 78, 95, 100];
  for (const item of items) {
    if (item.id === movingId) continue;
    x.push(...boxLinesX(item));
    y.push(...boxLinesY(item));
  }
  return { x, y };
}

/** A pixel threshold on a frame of the given size, as percent of the stage on each axis. */
export function snapThresholdsForFrame(
  thresholdPx: number,
  frameWidthPx: number,
  frameHeightPx: number,
): SnapThresholds {
  return {
    x: frameWidthPx > 0 ? (thresholdPx / frameWidthPx) * 100 : 0,
    y: frameHeightPx > 0 ? (thresholdPx / frameHeightPx) * 100 : 0,
  };
}

interface Snap {
  /** How far the line must move to sit on the target. */
  offset: number;
  target: number;
}

/** The closest line-to-target pair within the threshold; the first found wins a tie. */
function nearestSnap(
  lines: readonly number[],
  targets: readonly number[],
  threshold: number,
): Snap | null {
  let best: Snap | null = null;
  let bestDistance = Infinity;
  for (const line of lines) {
    for (const target of targets) {
      const distance = Math.abs(target - line);
      if (distance <= threshold && distance < bestDistance) {
        best = { offset: target - line, target };
        bestDistance = distance;
      }
    }
  }
  return best;
}

function guidesOn(lines: readonly number[], targets: readonly number[]): number[] {
  const found: number[] = [];
  for (const target of targets) {
    const rounded = round2(target);
    if (found.includes(rounded)) continue;
    if (lines.some((line) => Math.abs(line - target) <= GUIDE_TOLERANCE)) found.push(rounded);
  }
  return found;
}

/**
 * A box dragged to a new place, pulled onto the nearest target on each axis.
 * Pass no targets to move freely (the slide editor does while Alt is held).
 */
export function snapElementMove(
  box: ElementBox,
  targets: SnapTargets | null | undefined,
  thresholds: SnapThresholds,
): FrameResult {
  if (!targets) return { box: clampElementBox(box), guides: noGuides() };
  const snapX = nearestSnap(boxLinesX(box), targets.x, thresholds.x);
  const snapY = nearestSnap(boxLinesY(box), targets.y, thresholds.y);
  const moved = clampElementBox({
    ...box,
    x: box.x + (snapX?.offset ?? 0),
    y: box.y + (snapY?.offset ?? 0),
  });
  return {
    box: moved,
    guides: {
      x: snapX ? guidesOn(boxLinesX(moved), targets.x) : [],
      y: snapY ? guidesOn(boxLinesY(moved), targets.y) : [],
    },
  };
}

export interface ResizeOptions {
  /** Keep the starting box's aspect on corner handles. */
  lockAspect?: boolean;
  targets?: SnapTargets | null;
  thresholds?: SnapThresholds;
}

function isCorner(handle: ElementResizeHandle): boolean {
  return handle.length === 2;
}

interface Edges {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

function edgesOf(box: ElementBox): Edges {
  return { left: box.x, top: box.y, right: box.x + box.w, bottom: box.y + box.h };
}

function aspectResize(start: ElementBox, handle: ElementResizeHandle, moved: Edges): ElementBox {
  const aspect = start.w / start.h;
  const grownW = (moved.right - moved.left) / start.w;
  const grownH = (moved.bottom - moved.top) / start.h;
  let w: number;
  let h: number;
  if (grownW >= grownH) {
    w = Math.max(SIZE_LOW, moved.right - moved.left);
    h = w / aspect;
  } else {
    h = Math.max(SIZE_LOW, moved.bottom - moved.top);
    w = h * aspect;
  }
  if (h < SIZE_LOW) {
    h = SIZE_LOW;
    w = h * aspect;
  }
  if (w < SIZE_LOW) {
    w = SIZE_LOW;
    h = w / aspect;
  }
  const from = edgesOf(start);
  // The corner opposite the handle stays where it was.
  const x = handle.includes('w') ? from.right - w : from.left;
  const y = handle.includes('n') ? from.bottom - h : from.top;
  return clampElementBox({ x, y, w, h });
}

function snapEdge(
  edge: number,
  targets: readonly number[],
  threshold: number,
  guides: number[],
): number {
  const snap = nearestSnap([edge], targets, threshold);
  if (!snap) return edge;
  guides.push(round2(snap.target));
  return snap.target;
}

/** A box resized by dragging one of its handles by (dx, dy) percent. */
export function resizeElementBox(
  box: ElementBox,
  handle: ElementResizeHandle,
  dx: number,
  dy: number,
  options: ResizeOptions = {},
): FrameResult {
  const edges = edgesOf(box);
  const east = handle.includes('e');
  const west = handle.includes('w');
  const north = handle.includes('n');
  const south = handle.includes('s');
  if (east) edges.right += dx;
  if (west) edges.left += dx;
  if (north) edges.top += dy;
  if (south) edges.bottom += dy;

  if (options.lockAspect && isCorner(handle) && box.w > 0 && box.h > 0) {
    return { box: aspectResize(box, handle, edges), guides: noGuides() };
  }

  const guides = noGuides();
  const { targets, thresholds } = options;
  if (targets && thresholds) {
    if (east) edges.right = snapEdge(edges.right, targets.x, thresholds.x, guides.x);
    if (west) edges.left = snapEdge(edges.left, targets.x, thresholds.x, guides.x);
    if (north) edges.top = snapEdge(edges.top, targets.y, thresholds.y, guides.y);
    if (south) edges.bottom = snapEdge(edges.bottom, targets.y, thresholds.y, guides.y);
  }
  // Too small: the dragged edge goes back, the other edge stays put.
  if (edges.right - edges.left < SIZE_LOW) {
    if (west) edges.left = edges.right - SIZE_LOW;
    else edges.right = edges.left + SIZE_LOW;
  }
  if (edges.bottom - edges.top < SIZE_LOW) {
    if (north) edges.top = edges.bottom - SIZE_LOW;
    else edges.bottom = edges.top + SIZE_LOW;
  }
  return {
    box: clampElementBox({
      x: edges.left,
      y: edges.top,
      w: edges.right - edges.left,
      h: edges.bottom - edges.top,
    }),
    guides,
  };
}

/** A drag as it began: the box, the handle pressed (null for the box itself), where the pointer was and the frame's size, in pixels. */
export interface FrameDragStart {
  box: ElementBox;
  handle: ElementResizeHandle | null;
  pointerX: number;
  pointerY: number;
  frameWidthPx: number;
  frameHeightPx: number;
}

/** How one editor moves and resizes its boxes. */
export interface FrameDragRules {
  /** Lines to snap to; null moves and resizes freely. */
  targets: SnapTargets | null;
  /** How close, in pixels of the frame, a line must come to snap. */
  snapPx: number;
  /** Whether a resized edge snaps as a moved box does. */
  snapResize: boolean;
  /** Keep the box's aspect on corner handles. */
  lockAspect: boolean;
}

/** The box a drag has made by the time the pointer is at (x, y) pixels. */
export function draggedFrame(
  start: FrameDragStart,
  pointerX: number,
  pointerY: number,
  rules: FrameDragRules,
): FrameResult {
  const dx = ((pointerX - start.pointerX) / start.frameWidthPx) * 100;
  const dy = ((pointerY - start.pointerY) / start.frameHeightPx) * 100;
  const thresholds = snapThresholdsForFrame(rules.snapPx, start.frameWidthPx, start.frameHeightPx);
  if (start.handle === null)
    return snapElementMove(
      { ...start.box, x: start.box.x + dx, y: start.box.y + dy },
      rules.targets,
      thresholds,
    );
  return resizeElementBox(start.box, start.handle, dx, dy, {
    lockAspect: rules.lockAspect,
    targets: rules.snapResize ? rules.targets : null,
    thresholds,
  });
}

/** Restacks one element; the list runs back to front. Unknown ids change nothing. */
export function moveElementLayer<T extends { id: string }>(
  list: readonly T[],
  id: string,
  where: ElementLayerMove,
): T[] {
  const from = list.findIndex((element) => element.id === id);
  if (from < 0) return [...list];
  const to =
    where === 'front'
      ? list.length - 1
      : where === 'back'
        ? 0
        : where === 'forward'
          ? from + 1
          : from - 1;
  return moveListItem(list, from, to);
}

/** Moves one item to another index (clamped to the list); out-of-range sources change nothing. */
export function moveListItem<T>(list: readonly T[], from: number, to: number): T[] {
  const copy = [...list];
  if (!Number.isInteger(from) || from < 0 || from >= list.length) return copy;
  const target = clamp(Math.trunc(to), 0, list.length - 1);
  if (target === from) return copy;
  const [item] = copy.splice(from, 1);
  copy.splice(target, 0, item as T);
  return copy;
}

const MAX_IMAGE_HEIGHT = 80;

/** A picture of the given aspect (width ÷ height) placed around a point of the stage. */
export function newImageElementBox(
  aspect: number,
  centre: { x: number; y: number },
  width = 40,
): ElementBox {
  const ratio = Number.isFinite(aspect) && aspect > 0 ? aspect : 16 / 9;
  let w = width;
  let h = (w * 16) / (9 * ratio);
  if (h > MAX_IMAGE_HEIGHT) {
    h = MAX_IMAGE_HEIGHT;
    w = (h * 9 * ratio) / 16;
  }
  return clampElementBox({ x: centre.x - w / 2, y: centre.y - h / 2, w, h });
}
