// The shape tree of a slide, layout or master: top-level shapes, pictures
// and groups in document order (nesting respected), each placed by its own
// frame or, for a slide's placeholder, by the one it inherits.
import type { PictureStore } from './pictures';
import { frameOf, groupTransform, IDENTITY, type Transform } from './frames';
import { isTitle, placeholderOf, type PlaceholderId } from './placeholders';
import { textOf, type InheritedStyle, type TextContext } from './text-styles';
import { eachChild, firstElement, numberAttribute, type XmlElement } from './xml-scan';
import type { PptxDrawing, PptxFrame, PptxImage, SlideSize } from './pptx-model';

/** What a slide's placeholder takes from its layout and master. */
export interface Inheritance {
  /** Shape bodies whose frames stand in for a missing own frame, nearest first. */
  frames: string[];
  style: InheritedStyle;
  title: boolean;
}

export interface ShapeSource {
  slide: SlideSize;
  text: TextContext;
  pictures: PictureStore;
  /** The part's own relationships, through which its pictures are named. */
  rels: Map<string, string>;
  /** The style of plain text boxes. */
  plain: InheritedStyle;
  /** How a placeholder inherits; null for a layout or master, whose placeholders are only prompts. */
  inherit: ((id: PlaceholderId) => Inheritance) | null;
}

function imageOf(shape: XmlElement, frame: PptxFrame, source: ShapeSource): PptxImage | null {
  const blipFill = firstElement(shape.body, 'p:blipFill') ?? firstElement(shape.body, 'a:blipFill');
  if (blipFill === null) return null;
  const found = source.pictures.fromBlip(source.rels, blipFill.body);
  if (found === null) return null;
  const alpha = firstElement(blipFill.body, 'a:alphaModFix');
  const amount = alpha === null ? null : numberAttribute(alpha.tag, 'amt');
  const fillRect = firstElement(blipFill.body, 'a:fillRect');
  const insets = ['l', 't', 'r', 'b'].map((side) =>
    fillRect === null ? 0 : (numberAttribute(fillRect.tag, side) ?? 0),
  );
  return {
    x: frame.x,
    y: frame.y,
    w: frame.w,
    h: frame.h,
    rotate: frame.rotate,
    blob: found.blob,
    mime: found.mime,
    key: found.key,
    hash: found.hash,
    fit:
      insets.some((inset) => inset > 0) && !insets.some((inset) => inset < 0) ? 'contain' : 'cover',
    opacity:
      amount !== null && amount >= 1000 && amount <= 99_999 ? Math.round(amount / 1000) : null,
  };
}

/** The pictures and text boxes of a shape tree, in document order. */
export function readShapes(tree: string, source: ShapeSource): PptxDrawing[] {
  const drawings: PptxDrawing[] = [];
  const walk = (body: string, transform: Transform) => {
    eachChild(body, ['p:sp', 'p:pic', 'p:grpSp'], (name, element) => {
      if (name === 'p:grpSp') {
        const inner = groupTransform(element.body, transform);
        if (inner !== null) walk(element.body, inner);
        return;
      }
      const id = placeholderOf(element.body);
      if (id !== null && source.inherit === null) return;
      const inherited = id === null ? null : source.inherit!(id);
      let frame = frameOf(element.body, source.slide, transform);
      for (const fallback of inherited?.frames ?? []) {
        frame ??= frameOf(fallback, source.slide, transform);
      }
      if (frame === null) return;
      if (
        name === 'p:pic' ||
        firstElement(firstElement(element.body, 'p:spPr')?.body ?? '', 'a:blipFill') !== null
      ) {
        const image = imageOf(element, frame, source);
        if (image !== null) drawings.push({ kind: 'image', image });
        if (name === 'p:pic') return;
      }
      const text = textOf(
        element,
        frame,
        source.text,
        inherited?.style ?? source.plain,
        inherited?.title ?? isTitle(id),
      );
      if (text !== null) drawings.push({ kind: 'text', text });
    });
  };
  walk(tree, IDENTITY);
  return drawings;
}
