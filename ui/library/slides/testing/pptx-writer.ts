// A small OOXML writer for tests: a .pptx holding exactly the parts a case
// needs, zipped with fflate.
import { zipSync } from 'fflate';

export const enc = new TextEncoder();
export const NS = 'xmlns:a="a" xmlns:p="p" xmlns:r="r"';

export function slideXml(shapes: string, background = ''): string {
  return `<?xml version="1.0"?><p:sld ${NS}><p:cSld>${background}<p:spTree><p:nvGrpSpPr/><p:grpSpPr/>${shapes}</p:spTree></p:cSld></p:sld>`;
}

export const xfrm = (x: number, y: number, cx: number, cy: number, rot = 0) =>
  `<a:xfrm${rot ? ` rot="${rot}"` : ''}><a:off x="${x}" y="${y}"/><a:ext cx="${cx}" cy="${cy}"/></a:xfrm>`;

export function textShape(
  text: string,
  options: { sz?: number; frame?: string; ph?: string } = {},
): string {
  const frame = options.frame ?? xfrm(1_219_200, 685_800, 6_096_000, 1_371_600);
  const ph = options.ph
    ? `<p:nvSpPr><p:cNvPr id="2" name="t"/><p:cNvSpPr/><p:nvPr><p:ph type="${options.ph}"/></p:nvPr></p:nvSpPr>`
    : '';
  const rPr = options.sz
    ? `<a:rPr lang="en-US" sz="${options.sz}" b="1"/>`
    : '<a:rPr lang="en-US"/>';
  return `<p:sp>${ph}<p:spPr>${frame}</p:spPr><p:txBody><a:bodyPr anchor="ctr"/><a:p><a:r>${rPr}<a:t>${text}</a:t></a:r></a:p></p:txBody></p:sp>`;
}

export const picShape = (id: string, frame: string, extra = '') =>
  `<p:pic><p:blipFill><a:blip r:embed="${id}">${extra}</a:blip><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>${frame}</p:spPr></p:pic>`;

export interface Deck {
  slides: Record<number, string>;
  rels?: Record<number, Record<string, string>>;
  media?: Record<string, Uint8Array>;
  /** Any other part (theme, layouts, masters, their relationships) by its path. */
  parts?: Record<string, string>;
  width?: number;
}

export function relsXml(rels: Record<string, string>): string {
  const body = Object.entries(rels)
    .map(([id, target]) => `<Relationship Id="${id}" Type="t" Target="${target}"/>`)
    .join('');
  return `<Relationships>${body}</Relationships>`;
}

export function pptx(deck: Deck, name = 'Sunday.pptx'): File {
  const files: Record<string, Uint8Array> = {
    'ppt/presentation.xml': enc.encode(
      `<p:presentation ${NS}><p:sldSz cx="${deck.width ?? 12_192_000}" cy="6858000"/></p:presentation>`,
    ),
  };
  for (const [n, xml] of Object.entries(deck.slides))
    files[`ppt/slides/slide${n}.xml`] = enc.encode(xml);
  for (const [n, rels] of Object.entries(deck.rels ?? {}))
    files[`ppt/slides/_rels/slide${n}.xml.rels`] = enc.encode(relsXml(rels));
  for (const [path, xml] of Object.entries(deck.parts ?? {})) files[path] = enc.encode(xml);
  for (const [path, data] of Object.entries(deck.media ?? {})) files[path] = data;
  return new File([zipSync(files) as BlobPart], name);
}

/** Enough of a PNG for the reader, which never decodes pictures. */
export const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10, 0]);

/**
 * Rewrites the archive so that every entry over 1 MiB claims `declared` bytes
 * in both its local header and the central directory, as a zip bomb would.
 */
export function lieAboutSizes(bytes: Uint8Array, declared: number): Uint8Array {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let at = 0; at + 46 <= bytes.length; at++) {
    const signature = view.getUint32(at, true);
    const sizeAt = signature === 0x04034b50 ? at + 22 : signature === 0x02014b50 ? at + 24 : -1;
    if (sizeAt >= 0 && view.getUint32(sizeAt, true) > 1 << 20)
      view.setUint32(sizeAt, declared, true);
  }
  return bytes;
}

/** A slide of about `bytes` bytes of repeated shapes, which compresses to very little. */
export function hugeSlide(bytes: number): string {
  const shape = textShape('x');
  return slideXml(shape.repeat(Math.ceil(bytes / shape.length)));
}

/** Enough of a JPEG for the reader: its start-of-image marker. */
export const JPEG = new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 16, 0x4a, 0x46, 0x49, 0x46, 0]);
/** An EMF header (record type 1), which the reader does not take as a picture. */
export const EMF = new Uint8Array([1, 0, 0, 0, 108, 0, 0, 0, 0, 0, 0, 0]);

/**
 * A placeholder as the usual presentation program writes it on a slide: no
 * frame of its own (`<p:spPr/>`) unless one is given, and one paragraph per
 * line ("" for an empty paragraph).
 */
export function placeholder(
  ph: string,
  lines: readonly string[],
  options: { frame?: string; bodyPr?: string; lstStyle?: string; rPr?: string } = {},
): string {
  const paragraphs = lines
    .map((line) =>
      line === ''
        ? '<a:p><a:endParaRPr lang="en-US" dirty="0"/></a:p>'
        : `<a:p><a:r>${options.rPr ?? '<a:rPr lang="en-US" dirty="0"/>'}<a:t>${line}</a:t></a:r></a:p>`,
    )
    .join('');
  const spPr = options.frame === undefined ? '<p:spPr/>' : `<p:spPr>${options.frame}</p:spPr>`;
  return `<p:sp><p:nvSpPr><p:cNvPr id="2" name="Placeholder"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr><p:nvPr><p:ph ${ph}/></p:nvPr></p:nvSpPr>${spPr}<p:txBody>${options.bodyPr ?? '<a:bodyPr/>'}${options.lstStyle ?? '<a:lstStyle/>'}${paragraphs}</p:txBody></p:sp>`;
}

/** A first-level style (`a:lvl1pPr`) with a run default, as masters and list styles hold it. */
export function levelOne(defRPr: string, algn?: string): string {
  return `<a:lvl1pPr marL="0" indent="0"${algn ? ` algn="${algn}"` : ''}><a:lnSpc><a:spcPct val="90000"/></a:lnSpc><a:buNone/>${defRPr}</a:lvl1pPr>`;
}

const tree = (shapes: string) =>
  `<p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/><a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr>${shapes}</p:spTree>`;

/** A slide part with the root attributes a writer may set (`showMasterSp="0"`). */
export function templatedSlideXml(shapes: string, root = ''): string {
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sld ${NS}${root}><p:cSld>${tree(shapes)}</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>`;
}

export interface Template {
  /** The shape tree: placeholders (prompts) and the part's own drawings. */
  shapes?: string;
  /** Attributes of the root element, such as ` showMasterSp="0"`. */
  root?: string;
  /** `p:bg`, when the part has a background. */
  background?: string;
  /** The part's relationships besides the layout-to-master one. */
  rels?: Record<string, string>;
}

export interface TemplatedDeck {
  /** Each slide's shapes and its root attributes. */
  slides: Record<number, { shapes: string; root?: string; rels?: Record<string, string> }>;
  layout?: Template;
  /** The master, with the body of its `p:txStyles`. */
  master?: Template & { txStyles?: string };
  media?: Record<string, Uint8Array>;
  theme?: string;
}

/** Slides on one layout on one master, wired by relationships as a writer wires them. */
export function templatedPptx(deck: TemplatedDeck, name = 'Sunday.pptx'): File {
  const layout = deck.layout ?? {};
  const master = deck.master ?? {};
  const slides: Record<number, string> = {};
  const rels: Record<number, Record<string, string>> = {};
  for (const [n, slide] of Object.entries(deck.slides)) {
    slides[Number(n)] = templatedSlideXml(slide.shapes, slide.root);
    rels[Number(n)] = { rId1: '../slideLayouts/slideLayout1.xml', ...slide.rels };
  }
  return pptx(
    {
      slides,
      rels,
      media: deck.media,
      parts: {
        ...(deck.theme === undefined ? {} : { 'ppt/theme/theme1.xml': deck.theme }),
        'ppt/slideLayouts/slideLayout1.xml': `<p:sldLayout ${NS} preserve="1"${layout.root ?? ''}><p:cSld name="Title and Content">${layout.background ?? ''}${tree(layout.shapes ?? '')}</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>`,
        'ppt/slideLayouts/_rels/slideLayout1.xml.rels': relsXml({
          rId1: '../slideMasters/slideMaster1.xml',
          ...layout.rels,
        }),
        'ppt/slideMasters/slideMaster1.xml': `<p:sldMaster ${NS}${master.root ?? ''}><p:cSld>${master.background ?? ''}${tree(master.shapes ?? '')}</p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/><p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst><p:txStyles>${master.txStyles ?? ''}</p:txStyles></p:sldMaster>`,
        'ppt/slideMasters/_rels/slideMaster1.xml.rels': relsXml({
          rId1: '../slideLayouts/slideLayout1.xml',
          rId2: '../theme/theme1.xml',
          ...master.rels,
        }),
      },
    },
    name,
  );
}
