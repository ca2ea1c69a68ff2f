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
