// Frames in percent of the slide, mapped through the groups that hold them.
import { firstElement, numberAttribute } from './xml-scan';
import { clamp, round2, type PptxFrame, type SlideSize } from './pptx-model';

/**
 * EMU to slide-relative EMU for each axis: v ↦ scale·v + shift. The slide
 * itself is the identity; each group composes its child-space mapping on top.
 */
export interface Transform {
  sx: number;
  dx: number;
  sy: number;
  dy: number;
}

export const IDENTITY: Transform = { sx: 1, dx: 0, sy: 1, dy: 0 };

/** A group's child space mapped through its frame, or null when the group cannot be placed. */
export function groupTransform(group: string, outer: Transform): Transform | null {
  const xfrm = firstElement(firstElement(group, 'p:grpSpPr')?.body ?? '', 'a:xfrm');
  if (xfrm === null) return null;
  const point = (name: string, xName: string, yName: string) => {
    const element = firstElement(xfrm.body, name);
    const x = element && numberAttribute(element.tag, xName);
    const y = element && numberAttribute(element.tag, yName);
    return x === null || y === null ? null : { x, y };
  };
  const off = point('a:off', 'x', 'y');
  const ext = point('a:ext', 'cx', 'cy');
  const chOff = point('a:chOff', 'x', 'y');
  const chExt = point('a:chExt', 'cx', 'cy');
  if (off === null || ext === null || chOff === null || chExt === null) return null;
  if (chExt.x === 0 || chExt.y === 0) return null;
  const sx = ext.x / chExt.x;
  const sy = ext.y / chExt.y;
  return {
    sx: outer.sx * sx,
    dx: outer.sx * (off.x - chOff.x * sx) + outer.dx,
    sy: outer.sy * sy,
    dy: outer.sy * (off.y - chOff.y * sy) + outer.dy,
  };
}

/** The frame of the first `a:xfrm` in the fragment, or null when it has none that is whole. */
export function frameOf(shape: string, slide: SlideSize, t: Transform): PptxFrame | null {
  const xfrm = firstElement(shape, 'a:xfrm');
  if (xfrm === null) return null;
  const off = firstElement(xfrm.body, 'a:off');
  const ext = firstElement(xfrm.body, 'a:ext');
  const x = off && numberAttribute(off.tag, 'x');
  const y = off && numberAttribute(off.tag, 'y');
  const cx = ext && numberAttribute(ext.tag, 'cx');
  const cy = ext && numberAttribute(ext.tag, 'cy');
  if (x === null || y === null || cx === null || cy === null) return null;
  let rotate =
    (((((numberAttribute(xfrm.tag, 'rot') ?? 0) / 60_000 + 180) % 360) + 360) % 360) - 180;
  if (Math.abs(rotate) < 0.05) rotate = 0;
  return {
    x: round2(clamp(((t.sx * x + t.dx) / slide.cx) * 100, -100, 200)),
    y: round2(clamp(((t.sy * y + t.dy) / slide.cy) * 100, -100, 200)),
    w: round2(clamp((Math.abs(cx * t.sx) / slide.cx) * 100, 2, 200)),
    h: round2(clamp((Math.abs(cy * t.sy) / slide.cy) * 100, 2, 200)),
    rotate: round2(rotate),
  };
}
