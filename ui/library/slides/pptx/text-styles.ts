// Text boxes: paragraphs, runs and the styles they inherit.
import { fillColor, type Palette, type Theme } from './colors';
import {
  allElements,
  attribute,
  childElements,
  decodeEntities,
  firstElement,
  numberAttribute,
  type XmlElement,
} from './xml-scan';
import { clamp, EMU_PER_POINT, round2, type PptxFrame, type PptxText } from './pptx-model';
import type { SceneFont } from '../scene-types';

export interface TextContext {
  slideWidth: number;
  theme: Theme;
  palette: Palette;
}

type Align = PptxText['align'];
type Valign = PptxText['valign'];

function isOn(value: string | null): boolean {
  return value !== null && value !== '0' && value !== 'false' && value !== 'off';
}

/** The scene fonts a typeface is matched against, by the start of its name. */
const FONT_NAMES: readonly [string, SceneFont][] = [
  ['outfit', 'outfit'],
  ['syne', 'syne'],
  ['shrikhand', 'shrikhand'],
  ['alice', 'alice'],
  ['abril fatface', 'abril'],
  ['simonetta', 'simonetta'],
];

const STYLE_WORDS = new Set(['bold', 'italic', 'italics', 'oblique', 'regular']);

/** A run style; null (or size 0) where it states nothing, so inherited styles show through. */
export interface RunStyle {
  /** Hundredths of a point; 0 when not given. */
  size: number;
  color: string | null;
  bold: boolean | null;
  italic: boolean | null;
  font: SceneFont | null;
}

const NO_STYLE: RunStyle = { size: 0, color: null, bold: null, italic: null, font: null };

/** A run-properties element (`a:rPr`, `a:defRPr`, `a:endParaRPr`) as a style. */
function runStyle(element: XmlElement | null, context: TextContext): RunStyle {
  if (element === null) return NO_STYLE;
  const latin = firstElement(element.body, 'a:latin');
  let typeface = latin === null ? null : attribute(latin.tag, 'typeface');
  // Theme fonts name the heading or body face of the theme.
  if (typeface?.startsWith('+mj-')) typeface = context.theme.major;
  else if (typeface?.startsWith('+mn-')) typeface = context.theme.minor;
  const words = (typeface ?? '')
    .toLowerCase()
    .split(/[\s-]+/)
    .filter(Boolean);
  const name = words.filter((word) => !STYLE_WORDS.has(word)).join(' ');
  const flag = (attributeName: string, faceWords: readonly string[]) => {
    const stated = attribute(element.tag, attributeName);
    const inFace = words.some((word) => faceWords.includes(word));
    return stated !== null ? isOn(stated) || inFace : inFace ? true : null;
  };
  return {
    size: numberAttribute(element.tag, 'sz') ?? 0,
    color: fillColor(element.body, context.palette),
    bold: flag('b', ['bold']),
    italic: flag('i', ['italic', 'italics', 'oblique']),
    font: FONT_NAMES.find(([prefix]) => name.startsWith(prefix))?.[1] ?? null,
  };
}

/** `top` laid over `base`: whatever `top` states wins. */
function overlay(base: RunStyle, top: RunStyle): RunStyle {
  return {
    size: top.size > 0 ? top.size : base.size,
    color: top.color ?? base.color,
    bold: top.bold ?? base.bold,
    italic: top.italic ?? base.italic,
    font: top.font ?? base.font,
  };
}

function alignOf(algn: string | null): Align | null {
  return algn === 'ctr' ? 'center' : algn === 'r' ? 'right' : algn === 'l' ? 'left' : null;
}

function anchorOf(bodyPr: XmlElement | null): Valign | null {
  const anchor = bodyPr === null ? null : attribute(bodyPr.tag, 'anchor');
  return anchor === 'ctr' ? 'middle' : anchor === 'b' ? 'bottom' : anchor === 't' ? 'top' : null;
}

/** What a text box inherits: a first-level paragraph style and the body's anchor. */
export interface InheritedStyle {
  run: RunStyle;
  align: Align | null;
  anchor: Valign | null;
}

export const NOTHING_INHERITED: InheritedStyle = { run: NO_STYLE, align: null, anchor: null };

/** The first-level style of a list style (`a:lstStyle`, or a master's `p:titleStyle` and kin). */
export function levelOneStyle(list: XmlElement | null, context: TextContext): InheritedStyle {
  const level = list === null ? null : firstElement(list.body, 'a:lvl1pPr');
  if (level === null) return NOTHING_INHERITED;
  return {
    run: runStyle(firstElement(level.body, 'a:defRPr'), context),
    align: alignOf(attribute(level.tag, 'algn')),
    anchor: null,
  };
}

/** What a layout's or master's placeholder gives the shapes that inherit from it. */
export function placeholderStyle(shape: XmlElement, context: TextContext): InheritedStyle {
  const body = firstElement(shape.body, 'p:txBody');
  const own = levelOneStyle(body && firstElement(body.body, 'a:lstStyle'), context);
  return { ...own, anchor: anchorOf(body && firstElement(body.body, 'a:bodyPr')) };
}

/** `top` laid over `base`. */
export function layerStyles(base: InheritedStyle, top: InheritedStyle): InheritedStyle {
  return {
    run: overlay(base.run, top.run),
    align: top.align ?? base.align,
    anchor: top.anchor ?? base.anchor,
  };
}

/** Line spacing of a paragraph: points, or a factor of the font size. */
type Spacing = { points: number } | { factor: number } | null;

function lineSpacing(pPr: XmlElement | null): Spacing {
  const lnSpc = pPr === null ? null : firstElement(pPr.body, 'a:lnSpc');
  if (lnSpc === null) return null;
  const pts = firstElement(lnSpc.body, 'a:spcPts');
  const ptsValue = pts === null ? null : numberAttribute(pts.tag, 'val');
  if (ptsValue !== null) return { points: ptsValue / 100 };
  const pct = firstElement(lnSpc.body, 'a:spcPct');
  const pctValue = pct === null ? null : numberAttribute(pct.tag, 'val');
  return pctValue === null ? null : { factor: (pctValue / 100_000) * 1.2 };
}

interface Line {
  text: string;
  align: Align;
  style: RunStyle;
  spacing: Spacing;
}

/**
 * The text box of a shape with a text body, or null when it holds no text.
 * Empty paragraphs between others stay as empty lines (a stanza's gap); those
 * at the start and end of the box are dropped.
 */
export function textOf(
  shape: XmlElement,
  frame: PptxFrame,
  context: TextContext,
  inherited: InheritedStyle,
  title: boolean,
): PptxText | null {
  const body = firstElement(shape.body, 'p:txBody');
  if (body === null) return null;
  const defaults = overlay(
    inherited.run,
    overlay(
      runStyle(firstElement(body.body, 'a:defRPr'), context),
      runStyle(firstElement(body.body, 'a:endParaRPr'), context),
    ),
  );
  const lines: Line[] = [];
  for (const paragraph of childElements(body.body, ['a:p']).map((child) => child.element)) {
    let line = '';
    let visible: XmlElement | null | undefined;
    let firstRun: XmlElement | null | undefined;
    for (const { name, element } of childElements(paragraph.body, ['a:r', 'a:fld', 'a:br'])) {
      if (name === 'a:br') {
        line += '\n';
        continue;
      }
      const runText = allElements(element.body, 'a:t')
        .map((t) => decodeEntities(t.body))
        .join('');
      const rPr = firstElement(element.body, 'a:rPr');
      if (firstRun === undefined) firstRun = rPr;
      if (visible === undefined && runText.trim() !== '') visible = rPr;
      line += runText;
    }
    const pPr = firstElement(paragraph.body, 'a:pPr');
    lines.push({
      text: line.trim(),
      align:
        alignOf(pPr === null ? null : attribute(pPr.tag, 'algn')) ??
        inherited.align ??
        (title ? 'center' : 'left'),
      style: overlay(defaults, runStyle(visible ?? firstRun ?? null, context)),
      spacing: lineSpacing(pPr),
    });
  }
  const written = lines.filter((line) => line.text !== '');
  const first = written[0];
  if (first === undefined) return null;
  const kept = lines.slice(lines.indexOf(first), lines.lastIndexOf(written.at(-1)!) + 1);
  const points = first.style.size > 0 ? first.style.size / 100 : 18;
  const spacing = first.spacing;
  const leading =
    spacing === null
      ? null
      : round2(clamp('points' in spacing ? spacing.points / points : spacing.factor, 0.6, 3));
  const spPr = firstElement(shape.body, 'p:spPr');
  // Fields written out: spreading the frame here is many times slower in V8
  // for the tens of thousands of boxes a large part can hold.
  return {
    x: frame.x,
    y: frame.y,
    w: frame.w,
    h: frame.h,
    rotate: frame.rotate,
    text: kept
      .map((line) => line.text)
      .join('\n')
      .slice(0, 1000),
    background: spPr === null ? null : fillColor(spPr.body, context.palette),
    size: clamp(Math.round((points * EMU_PER_POINT * 1920) / context.slideWidth), 12, 400),
    color: first.style.color ?? context.palette.get('tx1') ?? '#000000',
    bold: first.style.bold ?? false,
    italic: first.style.italic ?? false,
    align: written.every((line) => line.align === first.align) ? first.align : 'left',
    valign: anchorOf(firstElement(body.body, 'a:bodyPr')) ?? inherited.anchor ?? 'top',
    font: first.style.font ?? 'outfit',
    leading,
  };
}
