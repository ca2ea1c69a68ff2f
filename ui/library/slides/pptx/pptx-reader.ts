// Reads a PowerPoint (.pptx) file into slides of frames, text and pictures.
// The archive is bounded before anything is inflated: the file, each entry
// and all entries together have caps on their declared sizes, and an entry
// that inflates past its declared size is refused, so a zip bomb never
// exhausts the window's memory.
import { Unzip, UnzipInflate, unzipSync, type UnzipFileInfo } from 'fflate';
import {
  allElements,
  attribute,
  childElements,
  decodeEntities,
  firstElement,
  numberAttribute,
  type XmlElement,
} from './xml-scan';
import type { SceneFont } from '../scene-types';

export const PPTX_MAX_BYTES = 20_971_520;
export const PPTX_MAX_SLIDES = 40;
export const PPTX_MAX_PICTURE_BYTES = 8_388_608;
/** Largest XML part and largest sum of all declared sizes that are inflated. */
export const PPTX_MAX_PART_BYTES = 16 * 1024 * 1024;
export const PPTX_MAX_TOTAL_BYTES = 200 * 1024 * 1024;
export const PPTX_DEFAULT_SLIDE_SIZE = { cx: 12_192_000, cy: 6_858_000 };
export const EMU_PER_POINT = 12_700;

export const PPTX_TOO_LARGE = 'That PowerPoint file is too large';
export const PPTX_NO_SLIDES = 'No slides found in that PowerPoint file';

const PICTURE_TYPES: Readonly<Record<string, string>> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  webp: 'image/webp',
  gif: 'image/gif',
};

export interface PptxPicture {
  blob: Blob;
  mime: string;
  /** The picture's path in the archive: one upload per path. */
  key: string;
}

export type PptxBackground =
  { kind: 'none' } | { kind: 'color'; color: string } | ({ kind: 'image' } & PptxPicture);

export interface PptxFrame {
  x: number;
  y: number;
  w: number;
  h: number;
  rotate: number;
}

export interface PptxText extends PptxFrame {
  text: string;
  background: string | null;
  size: number;
  color: string;
  bold: boolean;
  italic: boolean;
  align: 'left' | 'center' | 'right';
  valign: 'top' | 'middle' | 'bottom';
  font: SceneFont;
  /** Line-height factor, or null for the renderer's default. */
  leading: number | null;
}

export interface PptxImage extends PptxFrame, PptxPicture {
  fit: 'cover' | 'contain';
  opacity: number | null;
}

export interface PptxSlide {
  background: PptxBackground;
  texts: PptxText[];
  images: PptxImage[];
}

export interface PptxDeckImport {
  title: string;
  slides: PptxSlide[];
  truncated: boolean;
}

type Entries = Map<string, Uint8Array>;

function round2(value: number): number {
  return Math.floor(value * 100 + 0.5) / 100;
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

/** Compressed bytes handed to the inflater at a time: at deflate's best ratio about 16 MiB out. */
const INFLATE_STEP = 16 * 1024;

/**
 * The archive's wanted entries. The central directory is read first (nothing
 * inflated) to refuse declared sizes over the caps; then each wanted entry is
 * inflated in small steps and refused as soon as it passes its declared size,
 * so an entry that lies about its size cannot grow past it either.
 */
function openArchive(bytes: Uint8Array): Entries {
  const declared = new Map<string, number>();
  let total = 0;
  let tooLarge = false;
  const wanted = (info: UnzipFileInfo): boolean => {
    const name = info.name.toLowerCase();
    const isPicture = name.startsWith('ppt/media/');
    const isPart = name.endsWith('.xml') || name.endsWith('.rels');
    if (!isPicture && !isPart) return false;
    if (isPicture && info.originalSize > PPTX_MAX_PICTURE_BYTES) return false;
    if (isPart && info.originalSize > PPTX_MAX_PART_BYTES) tooLarge = true;
    total += info.originalSize;
    if (total > PPTX_MAX_TOTAL_BYTES) tooLarge = true;
    if (!declared.has(info.name)) declared.set(info.name, info.originalSize);
    return false;
  };
  unzipSync(bytes, { filter: wanted });
  if (tooLarge) throw new Error(PPTX_TOO_LARGE);

  const entries: Entries = new Map();
  let overflow = false;
  const unzip = new Unzip();
  unzip.register(UnzipInflate);
  unzip.onfile = (file) => {
    const limit = declared.get(file.name);
    const name = file.name.toLowerCase();
    if (limit === undefined || entries.has(name)) return;
    const chunks: Uint8Array[] = [];
    let size = 0;
    let failed = false;
    file.ondata = (error, data, final) => {
      if (failed || overflow) return;
      if (error !== null) {
        failed = true; // an unreadable entry is left out
        return;
      }
      size += data.length;
      if (size > limit) {
        overflow = true;
        return;
      }
      chunks.push(data);
      if (final) {
        const whole = new Uint8Array(size);
        let at = 0;
        for (const chunk of chunks) {
          whole.set(chunk, at);
          at += chunk.length;
        }
        entries.set(name, whole);
      }
    };
    file.start();
  };
  for (let at = 0; at < bytes.length && !overflow; at += INFLATE_STEP)
    unzip.push(bytes.subarray(at, at + INFLATE_STEP), at + INFLATE_STEP >= bytes.length);
  if (overflow) throw new Error(PPTX_TOO_LARGE);
  return entries;
}

const decoder = new TextDecoder();
function text(entries: Entries, name: string): string | null {
  const data = entries.get(name.toLowerCase());
  return data === undefined ? null : decoder.decode(data);
}

/** Relationship ids to archive paths, resolved against the part's folder. */
function relationships(entries: Entries, partPath: string): Map<string, string> {
  const slash = partPath.lastIndexOf('/');
  const folder = partPath.slice(0, slash);
  const rels = text(entries, `${folder}/_rels/${partPath.slice(slash + 1)}.rels`) ?? '';
  const map = new Map<string, string>();
  for (const rel of allElements(rels, 'Relationship')) {
    const idAt = rel.tag.indexOf(' Id="');
    const targetAt = rel.tag.indexOf(' Target="');
    const id = attribute(rel.tag, 'Id');
    const target = attribute(rel.tag, 'Target');
    if (id === null || target === null || idAt < 0 || targetAt < idAt) continue;
    map.set(id, resolvePath(folder, target.replaceAll('\\', '/')));
  }
  return map;
}

function resolvePath(folder: string, target: string): string {
  const parts = target.startsWith('/') ? [] : folder.split('/');
  for (const part of target.split('/')) {
    if (part === '' || part === '.') continue;
    if (part === '..') parts.pop();
    else parts.push(part);
  }
  return parts.join('/').toLowerCase();
}

function picture(
  entries: Entries,
  rels: Map<string, string>,
  blipHost: string,
): PptxPicture | null {
  const blip = firstElement(blipHost, 'a:blip');
  const id = blip === null ? null : attribute(blip.tag, 'r:embed');
  const key = id === null ? undefined : rels.get(id);
  if (key === undefined) return null;
  const data = entries.get(key);
  const mime = PICTURE_TYPES[key.slice(key.lastIndexOf('.') + 1)];
  if (data === undefined || mime === undefined || data.length > PPTX_MAX_PICTURE_BYTES) return null;
  return { blob: new Blob([data as BlobPart], { type: mime }), mime, key };
}

/** Theme colour names (lower case) to "#rrggbb", aliases included. */
type Palette = ReadonlyMap<string, string>;

const HEX6 = /^[0-9a-fA-F]{6}$/;

/** A fragment's colour: the first sRGB value, else a theme colour, else a system colour's last value. */
function colorOf(fragment: string, palette: Palette): string | null {
  const srgb = firstElement(fragment, 'a:srgbClr');
  const value = srgb === null ? null : attribute(srgb.tag, 'val');
  if (value !== null && /^[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$/.test(value))
    return `#${value.slice(-6).toLowerCase()}`;
  const scheme = firstElement(fragment, 'a:schemeClr');
  const name = scheme === null ? null : attribute(scheme.tag, 'val');
  const themed = name === null ? undefined : palette.get(name.toLowerCase());
  if (themed !== undefined) return themed;
  const sys = firstElement(fragment, 'a:sysClr');
  const last = sys === null ? null : attribute(sys.tag, 'lastClr');
  return last !== null && HEX6.test(last) ? `#${last.toLowerCase()}` : null;
}

/** The fragment without the elements whose colours are not a fill's. */
function withoutOutlines(fragment: string): string {
  let out = fragment;
  for (const name of ['a:ln', 'a:effectLst', 'a:highlight']) {
    for (let found = firstElement(out, name); found !== null; found = firstElement(out, name)) {
      const at = out.indexOf(found.outer);
      out = out.slice(0, at) + out.slice(at + found.outer.length);
    }
  }
  return out;
}

/** A fill's colour: the first gradient stop, else the fragment's colour, never an outline's. */
function fillColor(properties: string, palette: Palette): string | null {
  const own = withoutOutlines(properties);
  const gradient = firstElement(own, 'a:gradFill');
  if (gradient !== null) {
    const stop = firstElement(gradient.body, 'a:gs');
    return stop === null ? null : colorOf(stop.body, palette);
  }
  return colorOf(own, palette);
}

const SCHEME_NAMES = [
  'dk1',
  'lt1',
  'dk2',
  'lt2',
  'accent1',
  'accent2',
  'accent3',
  'accent4',
  'accent5',
  'accent6',
  'hlink',
  'folHlink',
] as const;

/** The usual mapping of the background and text aliases onto the scheme. */
const DEFAULT_COLOR_MAP: Readonly<Record<string, string>> = {
  bg1: 'lt1',
  tx1: 'dk1',
  bg2: 'lt2',
  tx2: 'dk2',
};

interface Theme {
  colors: ReadonlyMap<string, string>;
  /** Latin typefaces of the heading (major) and body (minor) theme fonts. */
  major: string | null;
  minor: string | null;
}

function readTheme(entries: Entries): Theme {
  const xml = text(entries, 'ppt/theme/theme1.xml') ?? '';
  const scheme = firstElement(xml, 'a:clrScheme')?.body ?? '';
  const colors = new Map<string, string>();
  for (const name of SCHEME_NAMES) {
    const element = firstElement(scheme, `a:${name}`);
    const color = element === null ? null : colorOf(element.body, new Map());
    if (color !== null) colors.set(name.toLowerCase(), color);
  }
  const fonts = firstElement(xml, 'a:fontScheme')?.body ?? '';
  const latin = (group: string) => {
    const face = firstElement(firstElement(fonts, group)?.body ?? '', 'a:latin');
    return face === null ? null : attribute(face.tag, 'typeface');
  };
  return { colors, major: latin('a:majorFont'), minor: latin('a:minorFont') };
}

/** The theme's colours with bg1/tx1/bg2/tx2 taken through a master's colour map. */
function paletteFor(theme: Theme, masterXml: string | null): Palette {
  const palette = new Map(theme.colors);
  const map = masterXml === null ? null : firstElement(masterXml, 'p:clrMap');
  for (const [alias, fallback] of Object.entries(DEFAULT_COLOR_MAP)) {
    const mapped = (map === null ? null : attribute(map.tag, alias)) ?? fallback;
    const color = theme.colors.get(mapped.toLowerCase()) ?? theme.colors.get(fallback);
    if (color !== undefined) palette.set(alias, color);
  }
  return palette;
}

/**
 * EMU to slide-relative EMU for each axis: v ↦ scale·v + shift. The slide
 * itself is the identity; each group composes its child-space mapping on top.
 */
interface Transform {
  sx: number;
  dx: number;
  sy: number;
  dy: number;
}

const IDENTITY: Transform = { sx: 1, dx: 0, sy: 1, dy: 0 };

interface Mapping {
  slide: { cx: number; cy: number };
  theme: Theme;
  palette: Palette;
  transform: Transform;
}

/** A group's child space mapped through its frame, or null when the group cannot be placed. */
function groupTransform(group: string, outer: Transform): Transform | null {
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

function frameOf(shape: string, mapping: Mapping): PptxFrame | null {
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
  const { slide, transform: t } = mapping;
  return {
    x: round2(clamp(((t.sx * x + t.dx) / slide.cx) * 100, -100, 200)),
    y: round2(clamp(((t.sy * y + t.dy) / slide.cy) * 100, -100, 200)),
    w: round2(clamp((Math.abs(cx * t.sx) / slide.cx) * 100, 2, 200)),
    h: round2(clamp((Math.abs(cy * t.sy) / slide.cy) * 100, 2, 200)),
    rotate: round2(rotate),
  };
}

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

interface RunStyle {
  /** Hundredths of a point; 0 when not given. */
  size: number;
  color: string | null;
  bold: boolean;
  italic: boolean;
  font: SceneFont | null;
}

const NO_STYLE: RunStyle = { size: 0, color: null, bold: false, italic: false, font: null };

/** A run-properties element (`a:rPr`, `a:defRPr`, `a:endParaRPr`) as a style. */
function runStyle(element: XmlElement | null, mapping: Mapping): RunStyle {
  if (element === null) return NO_STYLE;
  const latin = firstElement(element.body, 'a:latin');
  let typeface = latin === null ? null : attribute(latin.tag, 'typeface');
  // Theme fonts name the heading or body face of the theme.
  if (typeface?.startsWith('+mj-')) typeface = mapping.theme.major;
  else if (typeface?.startsWith('+mn-')) typeface = mapping.theme.minor;
  const words = (typeface ?? '')
    .toLowerCase()
    .split(/[\s-]+/)
    .filter(Boolean);
  const name = words.filter((word) => !STYLE_WORDS.has(word)).join(' ');
  return {
    size: numberAttribute(element.tag, 'sz') ?? 0,
    color: fillColor(element.outer, mapping.palette),
    bold: isOn(attribute(element.tag, 'b')) || words.includes('bold'),
    italic:
      isOn(attribute(element.tag, 'i')) ||
      words.some((w) => ['italic', 'italics', 'oblique'].includes(w)),
    font: FONT_NAMES.find(([prefix]) => name.startsWith(prefix))?.[1] ?? null,
  };
}

/** `top` laid over `base`: its size when set, its colour and font when present, either's bold or italic. */
function overlay(base: RunStyle, top: RunStyle): RunStyle {
  return {
    size: top.size > 0 ? top.size : base.size,
    color: top.color ?? base.color,
    bold: base.bold || top.bold,
    italic: base.italic || top.italic,
    font: top.font ?? base.font,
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

function textOf(shape: XmlElement, frame: PptxFrame, mapping: Mapping): PptxText | null {
  const body = firstElement(shape.body, 'p:txBody');
  if (body === null) return null;
  const placeholder = firstElement(shape.body, 'p:ph');
  const phType = placeholder === null ? null : attribute(placeholder.tag, 'type');
  const isTitle = phType === 'title' || phType === 'ctrTitle';
  const bodyPr = firstElement(body.body, 'a:bodyPr');
  const anchor = bodyPr === null ? null : attribute(bodyPr.tag, 'anchor');
  const defaults = overlay(
    runStyle(firstElement(body.body, 'a:defRPr'), mapping),
    runStyle(firstElement(body.body, 'a:endParaRPr'), mapping),
  );
  const lines: { text: string; align: PptxText['align']; style: RunStyle; spacing: Spacing }[] = [];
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
    const trimmed = line.trim();
    if (trimmed === '') continue;
    const pPr = firstElement(paragraph.body, 'a:pPr');
    const algn = pPr === null ? null : attribute(pPr.tag, 'algn');
    lines.push({
      text: trimmed,
      align:
        algn === 'ctr'
          ? 'center'
          : algn === 'r'
            ? 'right'
            : algn === 'l'
              ? 'left'
              : isTitle
                ? 'center'
                : 'left',
      style: overlay(defaults, runStyle(visible ?? firstRun ?? null, mapping)),
      spacing: lineSpacing(pPr),
    });
  }
  const first = lines[0];
  if (first === undefined) return null;
  const points = first.style.size > 0 ? first.style.size / 100 : 18;
  const spacing = first.spacing;
  const leading =
    spacing === null
      ? null
      : round2(clamp('points' in spacing ? spacing.points / points : spacing.factor, 0.6, 3));
  const spPr = firstElement(shape.body, 'p:spPr');
  return {
    ...frame,
    text: lines
      .map((line) => line.text)
      .join('\n')
      .slice(0, 1000),
    background: spPr === null ? null : fillColor(spPr.body, mapping.palette),
    size: clamp(Math.round((points * EMU_PER_POINT * 1920) / mapping.slide.cx), 12, 400),
    color: first.style.color ?? mapping.palette.get('tx1') ?? '#000000',
    bold: first.style.bold,
    italic: first.style.italic,
    align: lines.every((line) => line.align === first.align) ? first.align : 'left',
    valign: anchor === 'ctr' ? 'middle' : anchor === 'b' ? 'bottom' : 'top',
    font: first.style.font ?? 'outfit',
    leading,
  };
}

function imageOf(
  shape: XmlElement,
  frame: PptxFrame,
  entries: Entries,
  rels: Map<string, string>,
): PptxImage | null {
  const blipFill = firstElement(shape.body, 'p:blipFill') ?? firstElement(shape.body, 'a:blipFill');
  if (blipFill === null) return null;
  const found = picture(entries, rels, blipFill.body);
  if (found === null) return null;
  const alpha = firstElement(blipFill.body, 'a:alphaModFix');
  const amount = alpha === null ? null : numberAttribute(alpha.tag, 'amt');
  const fillRect = firstElement(blipFill.body, 'a:fillRect');
  const insets = ['l', 't', 'r', 'b'].map((side) =>
    fillRect === null ? 0 : (numberAttribute(fillRect.tag, side) ?? 0),
  );
  return {
    ...frame,
    ...found,
    fit:
      insets.some((inset) => inset > 0) && !insets.some((inset) => inset < 0) ? 'contain' : 'cover',
    opacity:
      amount !== null && amount >= 1000 && amount <= 99_999 ? Math.round(amount / 1000) : null,
  };
}

function backgroundOf(
  xml: string,
  entries: Entries,
  rels: Map<string, string>,
  palette: Palette,
): PptxBackground | null {
  const bg = firstElement(xml, 'p:bg');
  if (bg === null) return null;
  const found = picture(entries, rels, bg.body);
  if (found !== null) return { kind: 'image', ...found };
  return {
    kind: 'color',
    color:
      fillColor(firstElement(bg.body, 'p:bgPr')?.body ?? bg.body, palette) ??
      colorOf(bg.body, palette) ??
      '#ffffff',
  };
}

function coversSlide(image: PptxImage): boolean {
  return (
    image.rotate === 0 &&
    image.opacity === null &&
    image.x <= 5 &&
    image.y <= 5 &&
    image.x + image.w >= 95 &&
    image.y + image.h >= 95 &&
    image.w * image.h >= 8500
  );
}

/** The relationship target of a part in that folder, as an archive path. */
function related(rels: Map<string, string>, folder: string): string | undefined {
  return [...rels.values()].find(
    (target) => target.includes(`/${folder}/`) && target.endsWith('.xml'),
  );
}

interface Part {
  path: string;
  xml: string;
  rels: Map<string, string>;
}

function part(entries: Entries, path: string | undefined): Part | null {
  const xml = path === undefined ? null : text(entries, path);
  return path === undefined || xml === null
    ? null
    : { path, xml, rels: relationships(entries, path) };
}

function readSlide(
  entries: Entries,
  path: string,
  slide: Mapping['slide'],
  theme: Theme,
): PptxSlide | null {
  const own = part(entries, path);
  if (own === null) return null;
  const { xml, rels } = own;
  const layout = part(entries, related(rels, 'slidelayouts'));
  const master = layout === null ? null : part(entries, related(layout.rels, 'slidemasters'));
  const palette = paletteFor(theme, master?.xml ?? null);
  const texts: PptxText[] = [];
  const images: PptxImage[] = [];
  const walk = (tree: string, mapping: Mapping) => {
    for (const { name, element } of childElements(tree, ['p:sp', 'p:pic', 'p:grpSp'])) {
      if (name === 'p:grpSp') {
        const transform = groupTransform(element.body, mapping.transform);
        if (transform !== null) walk(element.body, { ...mapping, transform });
        continue;
      }
      const frame = frameOf(element.body, mapping);
      if (frame === null) continue; // a placeholder placed by its layout has no frame of its own
      if (
        name === 'p:pic' ||
        firstElement(firstElement(element.body, 'p:spPr')?.body ?? '', 'a:blipFill') !== null
      ) {
        const image = imageOf(element, frame, entries, rels);
        if (image !== null) images.push(image);
        if (name === 'p:pic') continue;
      }
      const box = textOf(element, frame, mapping);
      if (box !== null) texts.push(box);
    }
  };
  walk(firstElement(xml, 'p:spTree')?.body ?? '', { slide, theme, palette, transform: IDENTITY });
  let background = backgroundOf(xml, entries, rels, palette);
  if (background === null) {
    const full = images.findIndex(coversSlide);
    if (full >= 0) {
      const [taken] = images.splice(full, 1);
      background = { kind: 'image', blob: taken!.blob, mime: taken!.mime, key: taken!.key };
    }
  }
  // The layout's background, then its master's.
  if (background === null && layout !== null)
    background = backgroundOf(layout.xml, entries, layout.rels, palette);
  if (background === null && master !== null)
    background = backgroundOf(master.xml, entries, master.rels, palette);
  return { background: background ?? { kind: 'none' }, texts, images };
}

function slideSize(entries: Entries): { cx: number; cy: number } {
  const presentation = text(entries, 'ppt/presentation.xml') ?? '';
  const size = firstElement(presentation, 'p:sldSz');
  const cx = size === null ? null : numberAttribute(size.tag, 'cx');
  const cy = size === null ? null : numberAttribute(size.tag, 'cy');
  return cx !== null && cy !== null && cx > 0 && cy > 0 ? { cx, cy } : PPTX_DEFAULT_SLIDE_SIZE;
}

export function pptxTitle(fileName: string): string {
  const title = fileName
    .replace(/\.pptx$/i, '')
    .slice(0, 200)
    .trim();
  return title === '' ? 'Slides' : title;
}

export async function importPptxFile(file: Blob & { name: string }): Promise<PptxDeckImport> {
  if (file.size > PPTX_MAX_BYTES) throw new Error(PPTX_TOO_LARGE);
  const entries = openArchive(new Uint8Array(await file.arrayBuffer()));
  const slidePaths: { path: string; number: number }[] = [];
  for (const name of entries.keys()) {
    const match = /^ppt\/slides\/slide(\d+)\.xml$/.exec(name);
    if (match) slidePaths.push({ path: name, number: Number(match[1]) });
  }
  slidePaths.sort((a, b) => a.number - b.number);
  if (slidePaths.length === 0) throw new Error(PPTX_NO_SLIDES);
  const size = slideSize(entries);
  const theme = readTheme(entries);
  const slides: PptxSlide[] = [];
  let truncated = false;
  for (const { path } of slidePaths) {
    if (slides.length === PPTX_MAX_SLIDES) {
      truncated = true;
      break;
    }
    const slide = readSlide(entries, path, size, theme);
    if (slide !== null) slides.push(slide);
  }
  if (slides.length === 0) throw new Error(PPTX_NO_SLIDES);
  return { title: pptxTitle(file.name), slides, truncated };
}
