// Reads a PowerPoint (.pptx) file into slides of frames, text and pictures.
// The archive is bounded before anything is inflated: the file, each entry
// and all entries together have caps on their declared sizes, and fflate
// inflates into a buffer of the declared size, so a zip bomb is refused
// without exhausting the window's memory.
import { unzipSync, type UnzipFileInfo } from 'fflate';
import {
  allElements,
  attribute,
  childElements,
  decodeEntities,
  firstElement,
  numberAttribute,
  type XmlElement,
} from './xml-scan';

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

/** The archive's wanted entries, bounded by their declared sizes. */
function openArchive(bytes: Uint8Array): Entries {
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
    return !tooLarge;
  };
  const files = unzipSync(bytes, { filter: wanted });
  if (tooLarge) throw new Error(PPTX_TOO_LARGE);
  const entries: Entries = new Map();
  for (const [name, data] of Object.entries(files)) entries.set(name.toLowerCase(), data);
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

function colorOf(fragment: string): string | null {
  const srgb = firstElement(fragment, 'a:srgbClr');
  const value = srgb === null ? null : attribute(srgb.tag, 'val');
  if (value !== null && /^[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$/.test(value))
    return `#${value.slice(-6).toLowerCase()}`;
  const sys = firstElement(fragment, 'a:sysClr');
  const last = sys === null ? null : attribute(sys.tag, 'lastClr');
  return last !== null && /^[0-9a-fA-F]{6}$/.test(last) ? `#${last.toLowerCase()}` : null;
}

/** A fill's colour: the first gradient stop, else a solid fill, never an outline's. */
function fillColor(properties: string): string | null {
  const gradient = firstElement(properties, 'a:gradFill');
  if (gradient !== null) return colorOf(gradient.body);
  const solid = childElements(properties, ['a:solidFill'])[0];
  return solid === undefined ? null : colorOf(solid.element.body);
}

interface Mapping {
  slide: { cx: number; cy: number };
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
  const { slide } = mapping;
  return {
    x: round2(clamp((x / slide.cx) * 100, -100, 200)),
    y: round2(clamp((y / slide.cy) * 100, -100, 200)),
    w: round2(clamp((Math.abs(cx) / slide.cx) * 100, 2, 200)),
    h: round2(clamp((Math.abs(cy) / slide.cy) * 100, 2, 200)),
    rotate: round2(rotate),
  };
}

function isOn(value: string | null): boolean {
  return value !== null && value !== '0' && value !== 'false' && value !== 'off';
}

function textOf(shape: XmlElement, frame: PptxFrame, mapping: Mapping): PptxText | null {
  const body = firstElement(shape.body, 'p:txBody');
  if (body === null) return null;
  const placeholder = firstElement(shape.body, 'p:ph');
  const phType = placeholder === null ? null : attribute(placeholder.tag, 'type');
  const isTitle = phType === 'title' || phType === 'ctrTitle';
  const bodyPr = firstElement(body.body, 'a:bodyPr');
  const anchor = bodyPr === null ? null : attribute(bodyPr.tag, 'anchor');
  const lines: {
    text: string;
    align: PptxText['align'];
    size: number;
    bold: boolean;
    italic: boolean;
    color: string | null;
  }[] = [];
  for (const paragraph of allElements(body.body, 'a:p')) {
    let line = '';
    let style: string | null = null;
    for (const { name, element } of childElements(paragraph.body, ['a:r', 'a:fld', 'a:br'])) {
      if (name === 'a:br') {
        line += '\n';
        continue;
      }
      const runText = allElements(element.body, 'a:t')
        .map((t) => decodeEntities(t.body))
        .join('');
      if (style === null && runText.trim() !== '')
        style = firstElement(element.body, 'a:rPr')?.outer ?? '';
      line += runText;
    }
    const trimmed = line.trim();
    if (trimmed === '') continue;
    const pPr = firstElement(paragraph.body, 'a:pPr');
    const algn = pPr === null ? null : attribute(pPr.tag, 'algn');
    const rPr = style ?? '';
    const rTag = rPr === '' ? '' : rPr.slice(0, rPr.indexOf('>') + 1);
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
      size: numberAttribute(rTag, 'sz') ?? 0,
      bold: isOn(attribute(rTag, 'b')),
      italic: isOn(attribute(rTag, 'i')),
      color: fillColor(rPr),
    });
  }
  const first = lines[0];
  if (first === undefined) return null;
  const points = first.size > 0 ? first.size / 100 : 18;
  const spPr = firstElement(shape.body, 'p:spPr');
  return {
    ...frame,
    text: lines
      .map((line) => line.text)
      .join('\n')
      .slice(0, 1000),
    background: spPr === null ? null : fillColor(spPr.body),
    size: clamp(Math.round((points * EMU_PER_POINT * 1920) / mapping.slide.cx), 12, 400),
    color: first.color ?? '#000000',
    bold: first.bold,
    italic: first.italic,
    align: lines.every((line) => line.align === first.align) ? first.align : 'left',
    valign: anchor === 'ctr' ? 'middle' : anchor === 'b' ? 'bottom' : 'top',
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
): PptxBackground | null {
  const bg = firstElement(xml, 'p:bg');
  if (bg === null) return null;
  const found = picture(entries, rels, bg.body);
  if (found !== null) return { kind: 'image', ...found };
  return {
    kind: 'color',
    color:
      fillColor(firstElement(bg.body, 'p:bgPr')?.body ?? bg.body) ?? colorOf(bg.body) ?? '#ffffff',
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

function readSlide(entries: Entries, path: string, mapping: Mapping): PptxSlide | null {
  const xml = text(entries, path);
  if (xml === null) return null;
  const rels = relationships(entries, path);
  const tree = firstElement(xml, 'p:spTree');
  const texts: PptxText[] = [];
  const images: PptxImage[] = [];
  for (const { name, element } of childElements(tree?.body ?? '', ['p:sp', 'p:pic'])) {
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
  let background = backgroundOf(xml, entries, rels);
  if (background === null) {
    const full = images.findIndex(coversSlide);
    if (full >= 0) {
      const [taken] = images.splice(full, 1);
      background = { kind: 'image', blob: taken!.blob, mime: taken!.mime, key: taken!.key };
    }
  }
  if (background === null) {
    // The layout's background, then its master's.
    const layout = [...rels.values()].find(
      (target) => target.includes('/slidelayouts/') && target.endsWith('.xml'),
    );
    const layoutXml = layout === undefined ? null : text(entries, layout);
    if (layout !== undefined && layoutXml !== null) {
      const layoutRels = relationships(entries, layout);
      background = backgroundOf(layoutXml, entries, layoutRels);
      const master = [...layoutRels.values()].find(
        (target) => target.includes('/slidemasters/') && target.endsWith('.xml'),
      );
      const masterXml = master === undefined ? null : text(entries, master);
      if (background === null && master !== undefined && masterXml !== null)
        background = backgroundOf(masterXml, entries, relationships(entries, master));
    }
  }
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
  const mapping: Mapping = { slide: slideSize(entries) };
  const slides: PptxSlide[] = [];
  let truncated = false;
  for (const { path } of slidePaths) {
    if (slides.length === PPTX_MAX_SLIDES) {
      truncated = true;
      break;
    }
    const slide = readSlide(entries, path, mapping);
    if (slide !== null) slides.push(slide);
  }
  if (slides.length === 0) throw new Error(PPTX_NO_SLIDES);
  return { title: pptxTitle(file.name), slides, truncated };
}
