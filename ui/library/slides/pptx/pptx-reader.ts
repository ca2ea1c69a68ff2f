// Reads a PowerPoint (.pptx) file into slides of frames, text and pictures:
// each slide with what its layout and master give it (placeholder frames and
// styles, their own drawings, backgrounds).
import { openArchive, partText, readPart, relatedPath, type Entries, type Part } from './archive';
import { backgroundOf, coversSlide } from './backgrounds';
import { paletteFor, readTheme, type Theme } from './colors';
import { PictureStore } from './pictures';
import {
  isTitle,
  matchPlaceholder,
  placeholdersIn,
  type PlaceholderId,
  type PlaceholderShape,
} from './placeholders';
import { readShapes, type Inheritance, type ShapeSource } from './shapes';
import {
  layerStyles,
  levelOneStyle,
  placeholderStyle,
  type InheritedStyle,
  type TextContext,
} from './text-styles';
import { attribute, firstElement, numberAttribute, openingTag } from './xml-scan';
import {
  PPTX_DEFAULT_SLIDE_SIZE,
  PPTX_MAX_BYTES,
  PPTX_MAX_SLIDES,
  PPTX_NO_SLIDES,
  PPTX_TOO_LARGE,
  type PptxDeckImport,
  type PptxDrawing,
  type PptxImage,
  type PptxSlide,
  type PptxText,
  type SlideSize,
} from './pptx-model';

export * from './pptx-model';

/** A layout or master, read once however many slides use it. */
interface Template {
  part: Part;
  placeholders: PlaceholderShape[];
  /** Whether it shows the shapes of the part above it (a layout its master's). */
  showsAbove: boolean;
  drawings: PptxDrawing[] | null;
}

/** The master and layout parts, their palettes and drawings, for one import. */
class Deck {
  private readonly templates = new Map<string, Template | null>();

  constructor(
    readonly entries: Entries,
    readonly pictures: PictureStore,
    readonly slide: SlideSize,
    readonly theme: Theme,
  ) {}

  template(path: string | undefined): Template | null {
    if (path === undefined) return null;
    let found = this.templates.get(path);
    if (found === undefined) {
      const part = readPart(this.entries, path);
      found =
        part === null
          ? null
          : {
              part,
              placeholders: placeholdersIn(part.xml),
              showsAbove: showsMasterShapes(part.xml, 'p:sldLayout'),
              drawings: null,
            };
      this.templates.set(path, found);
    }
    return found;
  }

  /** A template's own drawings (not its placeholders), under the master's plain text style. */
  drawingsOf(template: Template, text: TextContext, plain: InheritedStyle): PptxDrawing[] {
    template.drawings ??= readShapes(firstElement(template.part.xml, 'p:spTree')?.body ?? '', {
      slide: this.slide,
      text,
      pictures: this.pictures,
      rels: template.part.rels,
      plain,
      inherit: null,
    });
    return template.drawings;
  }
}

function showsMasterShapes(xml: string, root: string): boolean {
  const tag = openingTag(xml, root);
  return (tag === null ? null : attribute(tag, 'showMasterSp')) !== '0';
}

function readSlide(deck: Deck, path: string): PptxSlide | null {
  const own = readPart(deck.entries, path);
  if (own === null) return null;
  const layout = deck.template(relatedPath(own.rels, 'slidelayouts'));
  const master = layout && deck.template(relatedPath(layout.part.rels, 'slidemasters'));
  const palette = paletteFor(deck.theme, master?.part.xml ?? null);
  const text: TextContext = { slideWidth: deck.slide.cx, theme: deck.theme, palette };
  const txStyles = master === null ? null : firstElement(master.part.xml, 'p:txStyles');
  const masterStyle = (name: string) =>
    levelOneStyle(txStyles && firstElement(txStyles.body, name), text);
  const plain = masterStyle('p:otherStyle');

  const inherit = (id: PlaceholderId): Inheritance => {
    const fromLayout = layout && matchPlaceholder(layout.placeholders, id);
    const fromMaster = master && matchPlaceholder(master.placeholders, fromLayout?.id ?? id);
    const title = isTitle(id) || isTitle(fromLayout?.id ?? null);
    let style = masterStyle(title ? 'p:titleStyle' : 'p:bodyStyle');
    if (fromMaster) style = layerStyles(style, placeholderStyle(fromMaster.shape, text));
    if (fromLayout) style = layerStyles(style, placeholderStyle(fromLayout.shape, text));
    const frames = [fromLayout, fromMaster].flatMap((found) => (found ? [found.shape.body] : []));
    return { frames, style, title };
  };
  const source: ShapeSource = {
    slide: deck.slide,
    text,
    pictures: deck.pictures,
    rels: own.rels,
    plain,
    inherit,
  };
  const texts: PptxText[] = [];
  const images: PptxImage[] = [];
  for (const drawing of readShapes(firstElement(own.xml, 'p:spTree')?.body ?? '', source)) {
    if (drawing.kind === 'text') texts.push(drawing.text);
    else images.push(drawing.image);
  }

  const underlay: PptxDrawing[] = [];
  if (showsMasterShapes(own.xml, 'p:sld')) {
    if (master !== null && layout?.showsAbove === true)
      underlay.push(...deck.drawingsOf(master, text, plain));
    if (layout !== null) underlay.push(...deck.drawingsOf(layout, text, plain));
  }

  let background = backgroundOf(own.xml, deck.pictures, own.rels, palette);
  if (background === null) {
    const full = images.findIndex(coversSlide);
    if (full >= 0) {
      const [{ blob, mime, key, hash }] = images.splice(full, 1) as [PptxImage];
      background = { kind: 'image', blob, mime, key, hash };
    }
  }
  for (const template of [layout, master]) {
    if (background === null && template !== null)
      background = backgroundOf(template.part.xml, deck.pictures, template.part.rels, palette);
  }
  return { background: background ?? { kind: 'none' }, texts, images, underlay };
}

function slideSize(entries: Entries): SlideSize {
  const presentation = partText(entries, 'ppt/presentation.xml') ?? '';
  const size = openingTag(presentation, 'p:sldSz');
  const cx = size === null ? null : numberAttribute(size, 'cx');
  const cy = size === null ? null : numberAttribute(size, 'cy');
  return cx !== null && cy !== null && cx > 0 && cy > 0 ? { cx, cy } : PPTX_DEFAULT_SLIDE_SIZE;
}

export function pptxTitle(fileName: string): string {
  const title = fileName
    .replace(/\.pptx$/i, '')
    .slice(0, 200)
    .trim();
  return title === '' ? 'Slides' : title;
}

/** Reads the file's bytes; the name only gives the title. */
export async function readPptxBytes(bytes: Uint8Array, fileName: string): Promise<PptxDeckImport> {
  if (bytes.length > PPTX_MAX_BYTES) throw new Error(PPTX_TOO_LARGE);
  const entries = openArchive(bytes);
  const slidePaths: { path: string; number: number }[] = [];
  for (const name of entries.keys()) {
    const match = /^ppt\/slides\/slide(\d+)\.xml$/.exec(name);
    if (match) slidePaths.push({ path: name, number: Number(match[1]) });
  }
  slidePaths.sort((a, b) => a.number - b.number);
  if (slidePaths.length === 0) throw new Error(PPTX_NO_SLIDES);
  const deck = new Deck(
    entries,
    await PictureStore.open(entries),
    slideSize(entries),
    readTheme(entries),
  );
  const slides: PptxSlide[] = [];
  let truncated = false;
  for (const { path } of slidePaths) {
    if (slides.length === PPTX_MAX_SLIDES) {
      truncated = true;
      break;
    }
    const slide = readSlide(deck, path);
    if (slide !== null) slides.push(slide);
  }
  if (slides.length === 0) throw new Error(PPTX_NO_SLIDES);
  return { title: pptxTitle(fileName), slides, truncated };
}

export async function importPptxFile(file: Blob & { name: string }): Promise<PptxDeckImport> {
  if (file.size > PPTX_MAX_BYTES) throw new Error(PPTX_TOO_LARGE);
  return readPptxBytes(new Uint8Array(await file.arrayBuffer()), file.name);
}
