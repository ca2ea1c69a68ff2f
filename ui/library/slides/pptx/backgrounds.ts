// Slide backgrounds: the slide's own, a picture that covers the slide, or
// the layout's and then the master's.
import { colorOf, fillColor, type Palette } from './colors';
import type { PictureStore } from './pictures';
import { firstElement } from './xml-scan';
import type { PptxBackground, PptxImage } from './pptx-model';

/** The `p:bg` of a part: its picture when readable, else its fill colour, else white; null without one. */
export function backgroundOf(
  xml: string,
  pictures: PictureStore,
  rels: Map<string, string>,
  palette: Palette,
): PptxBackground | null {
  const bg = firstElement(xml, 'p:bg');
  if (bg === null) return null;
  const found = pictures.fromBlip(rels, bg.body);
  if (found !== null) return { kind: 'image', ...found };
  return {
    kind: 'color',
    color:
      fillColor(firstElement(bg.body, 'p:bgPr')?.body ?? bg.body, palette) ??
      colorOf(bg.body, palette) ??
      '#ffffff',
  };
}

/** A plain picture over (nearly) the whole slide, which is taken as the background. */
export function coversSlide(image: PptxImage): boolean {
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
