// The PowerPoint reader over small archives written here: a tiny OOXML
// writer puts exactly the parts each case needs.
import { zipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { importPptxDeck, type PptxImportOperations } from './pptx-import';
import { pictureType } from './pictures';
import type { SlideScene } from '../scene-types';
import {
  EMF,
  enc,
  hugeSlide,
  JPEG,
  levelOne,
  placeholder,
  templatedPptx,
  type TemplatedDeck,
  lieAboutSizes,
  NS,
  picShape,
  PNG,
  pptx,
  relsXml,
  slideXml,
  textShape,
  xfrm,
  type Deck,
} from '../testing/pptx-writer';
import { importPptxFile, PPTX_NO_SLIDES, PPTX_TOO_LARGE } from './pptx-reader';

/** The first slide of a one-slide deck. */
async function firstSlide(deck: Deck) {
  const [slide] = (await importPptxFile(pptx(deck))).slides;
  return slide!;
}

describe('importPptxFile', () => {
  it('orders slides by their number, not by name, and keeps the title', async () => {
    const file = pptx(
      {
        slides: {
          10: slideXml(textShape('ten')),
          2: slideXml(textShape('two')),
          1: slideXml(textShape('one')),
        },
      },
      'Easter.PPTX',
    );
    const deck = await importPptxFile(file);
    expect(deck.title).toBe('Easter');
    expect(deck.slides.map((slide) => slide.texts[0]?.text)).toEqual(['one', 'two', 'ten']);
    expect(deck.truncated).toBe(false);
  });

  it('imports 40 of 41 slides and says so', async () => {
    const slides: Record<number, string> = {};
    for (let n = 1; n <= 41; n++) slides[n] = slideXml(textShape(`s${n}`));
    const deck = await importPptxFile(pptx({ slides }));
    expect(deck.slides).toHaveLength(40);
    expect(deck.truncated).toBe(true);
  });

  it.each([
    ['a 44 pt bold title', textShape('Big', { sz: 4400 }), { size: 88, bold: true }],
    ['a text without a size', textShape('Plain'), { size: 36, bold: false }],
    [
      'entities and a rotated frame',
      textShape('A &amp; B &lt;3', { frame: xfrm(0, 0, 6_096_000, 3_429_000, 270 * 60_000) }),
      { text: 'A & B <3', rotate: -90, x: 0, w: 50, h: 50 },
    ],
    [
      'a shape three slides wide',
      textShape('Wide', { frame: xfrm(0, 0, 3 * 12_192_000, 685_800) }),
      { w: 200 },
    ],
  ])('reads %s', async (_case, shape, expected) => {
    const [slide] = (await importPptxFile(pptx({ slides: { 1: slideXml(shape) } }))).slides;
    expect(slide?.texts[0]).toMatchObject({ valign: 'middle', ...expected });
  });

  it("drops a placeholder whose frame is neither its own nor a layout's", async () => {
    const placed = `<p:sp><p:nvSpPr><p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:p><a:r><a:t>Title</a:t></a:r></a:p></p:txBody></p:sp>`;
    const [slide] = (
      await importPptxFile(pptx({ slides: { 1: slideXml(placed + textShape('kept')) } }))
    ).slides;
    expect(slide?.texts.map((text) => text.text)).toEqual(['kept']);
  });

  it('keeps PNG pictures, skips EMF and 8 MiB pictures, and makes a full-slide picture the background', async () => {
    const small = xfrm(1_219_200, 685_800, 2_438_400, 1_371_600);
    const full = xfrm(0, 0, 12_192_000, 6_858_000);
    const shapes = [
      picShape('rFull', full),
      picShape('rPng', small, '<a:alphaModFix amt="50000"/>'),
      picShape('rEmf', small),
      picShape('rBig', small),
    ].join('');
    const deck = await importPptxFile(
      pptx({
        slides: { 1: slideXml(shapes) },
        rels: {
          1: {
            rFull: '../media/image1.png',
            rPng: '../media/image2.png',
            rEmf: '../media/image3.emf',
            rBig: '../media/image4.png',
          },
        },
        media: {
          'ppt/media/image1.png': PNG,
          'ppt/media/image2.png': PNG,
          'ppt/media/image3.emf': EMF,
          'ppt/media/image4.png': new Uint8Array(8_388_609),
        },
      }),
    );
    const [slide] = deck.slides;
    expect(slide?.background).toMatchObject({
      kind: 'image',
      key: 'ppt/media/image1.png',
      mime: 'image/png',
    });
    expect(slide?.images.map((image) => [image.key, image.opacity])).toEqual([
      ['ppt/media/image2.png', 50],
    ]);
  });

  it('reads a solid background colour', async () => {
    const bg = '<p:bg><p:bgPr><a:solidFill><a:srgbClr val="1E3A5F"/></a:solidFill></p:bgPr></p:bg>';
    const [slide] = (await importPptxFile(pptx({ slides: { 1: slideXml(textShape('x'), bg) } })))
      .slides;
    expect(slide?.background).toEqual({ kind: 'color', color: '#1e3a5f' });
  });

  it.each([
    [
      'a file over 20 MiB',
      () => new File([new Uint8Array(20_971_521)], 'big.pptx'),
      PPTX_TOO_LARGE,
    ],
    ['an archive without slides', () => pptx({ slides: {} }), PPTX_NO_SLIDES],
  ])('refuses %s', async (_case, make, message) => {
    await expect(importPptxFile(make())).rejects.toThrow(message);
  });

  it('refuses a zip bomb by its declared sizes before inflating it', async () => {
    const bytes = new Uint8Array(
      await pptx({ slides: { 1: slideXml(textShape('x')) } }).arrayBuffer(),
    );
    // Declare 1 GiB for every entry in the central directory (signature PK\x01\x02,
    // uncompressed size at offset 24), as a bomb would.
    const view = new DataView(bytes.buffer);
    for (let at = 0; at + 46 <= bytes.length; at++) {
      if (view.getUint32(at, true) === 0x02014b50) view.setUint32(at + 24, 1 << 30, true);
    }
    await expect(importPptxFile(new File([bytes], 'bomb.pptx'))).rejects.toThrow(PPTX_TOO_LARGE);
  });
});

// A text box whose run, paragraph and body properties are given as written.
function styledText(
  text: string,
  parts: { rPr?: string; pPr?: string; lstStyle?: string; end?: string; spPr?: string } = {},
): string {
  const frame = xfrm(1_219_200, 685_800, 6_096_000, 1_371_600);
  return `<p:sp><p:spPr>${frame}${parts.spPr ?? ''}</p:spPr><p:txBody><a:bodyPr/>${parts.lstStyle ?? ''}<a:p>${parts.pPr ?? ''}<a:r>${parts.rPr ?? ''}<a:t>${text}</a:t></a:r>${parts.end ?? ''}</a:p></p:txBody></p:sp>`;
}

const grpSp = (frame: string, children: string) =>
  `<p:grpSp><p:nvGrpSpPr/><p:grpSpPr>${frame}</p:grpSpPr>${children}</p:grpSp>`;

const groupFrame = (
  off: [number, number],
  ext: [number, number],
  chOff: [number, number],
  chExt: [number, number],
) =>
  `<a:xfrm><a:off x="${off[0]}" y="${off[1]}"/><a:ext cx="${ext[0]}" cy="${ext[1]}"/><a:chOff x="${chOff[0]}" y="${chOff[1]}"/><a:chExt cx="${chExt[0]}" cy="${chExt[1]}"/></a:xfrm>`;

// A child at (20 %, 20 %) of the group's child space, 20 % of the slide in size.
const child = textShape('child', { frame: xfrm(2_438_400, 1_371_600, 2_438_400, 1_371_600) });
// Child space the size of the slide, drawn at half size from (10 %, 10 %).
const HALF = groupFrame(
  [1_219_200, 685_800],
  [6_096_000, 3_429_000],
  [0, 0],
  [12_192_000, 6_858_000],
);

describe('grouped shapes', () => {
  it.each([
    ['a group scaled to half', grpSp(HALF, child), [{ x: 20, y: 20, w: 10, h: 10 }]],
    [
      'a half group inside a group moved right by half a slide',
      grpSp(
        groupFrame([6_096_000, 0], [12_192_000, 6_858_000], [0, 0], [12_192_000, 6_858_000]),
        grpSp(HALF, child),
      ),
      [{ x: 70, y: 20, w: 10, h: 10 }],
    ],
    [
      'a group whose child space is offset',
      grpSp(
        groupFrame(
          [0, 0],
          [12_192_000, 6_858_000],
          [2_438_400, 1_371_600],
          [12_192_000, 6_858_000],
        ),
        child,
      ),
      [{ x: 0, y: 0, w: 20, h: 20 }],
    ],
    [
      'a group with a zero child extent, skipped with its children',
      grpSp(groupFrame([0, 0], [100, 100], [0, 0], [0, 100]), child),
      [],
    ],
    ['a group without a frame, skipped with its children', grpSp('', child), []],
  ])('places %s', async (_case, shapes, expected) => {
    const slide = await firstSlide({ slides: { 1: slideXml(shapes) } });
    expect(slide.texts.map(({ x, y, w, h }) => ({ x, y, w, h }))).toEqual(expected);
  });

  it('keeps shapes before, inside and after a group in document order', async () => {
    const shapes = textShape('before') + grpSp(HALF, child) + textShape('after');
    const slide = await firstSlide({ slides: { 1: slideXml(shapes) } });
    expect(slide.texts.map((text) => text.text)).toEqual(['before', 'child', 'after']);
  });
});

const THEME = `<a:theme ${NS}><a:themeElements><a:clrScheme name="t">
  <a:dk1><a:sysClr val="windowText" lastClr="222222"/></a:dk1>
  <a:lt1><a:sysClr val="window" lastClr="FAFAFA"/></a:lt1>
  <a:dk2><a:srgbClr val="1F2937"/></a:dk2><a:lt2><a:srgbClr val="E5E7EB"/></a:lt2>
  <a:accent1><a:srgbClr val="4472C4"/></a:accent1><a:accent2><a:srgbClr val="ED7D31"/></a:accent2>
  <a:accent3><a:srgbClr val="A5A5A5"/></a:accent3><a:accent4><a:srgbClr val="FFC000"/></a:accent4>
  <a:accent5><a:srgbClr val="5B9BD5"/></a:accent5><a:accent6><a:srgbClr val="70AD47"/></a:accent6>
  <a:hlink><a:srgbClr val="0563C1"/></a:hlink><a:folHlink><a:srgbClr val="954F72"/></a:folHlink>
</a:clrScheme><a:fontScheme name="f"><a:majorFont><a:latin typeface="Shrikhand"/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>`;

/** A deck with the theme above, its slide on a layout on a master with that colour map and background. */
function themedDeck(
  slide: string,
  options: { clrMap?: string; layoutBg?: string; masterBg?: string } = {},
): Deck {
  const clrMap = options.clrMap ?? 'bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2"';
  return {
    slides: { 1: slide },
    rels: { 1: { rId1: '../slideLayouts/slideLayout1.xml', rPic: '../media/pic.png' } },
    media: { 'ppt/media/pic.png': PNG, 'ppt/media/layout.png': PNG },
    parts: {
      'ppt/theme/theme1.xml': THEME,
      'ppt/slideLayouts/slideLayout1.xml': `<p:sldLayout ${NS}><p:cSld>${options.layoutBg ?? ''}<p:spTree/></p:cSld></p:sldLayout>`,
      'ppt/slideLayouts/_rels/slideLayout1.xml.rels': relsXml({
        rId1: '../slideMasters/slideMaster1.xml',
        rLayoutPic: '/ppt/media/layout.png',
      }),
      'ppt/slideMasters/slideMaster1.xml': `<p:sldMaster ${NS}><p:cSld>${options.masterBg ?? ''}<p:spTree/></p:cSld><p:clrMap ${clrMap} accent1="accent1"/></p:sldMaster>`,
    },
  };
}

const solid = (color: string) => `<a:solidFill>${color}</a:solidFill>`;
const scheme = (name: string, modifiers = '') =>
  `<a:schemeClr val="${name}">${modifiers}</a:schemeClr>`;

describe('theme colours', () => {
  it.each([
    ['a theme accent', { rPr: `<a:rPr>${solid(scheme('accent1'))}</a:rPr>` }, '#4472c4', undefined],
    [
      'a theme colour with its modifiers left out',
      { rPr: `<a:rPr>${solid(scheme('accent2', '<a:lumMod val="75000"/>'))}</a:rPr>` },
      '#ed7d31',
      undefined,
    ],
    ['no colour: the text colour of the theme', {}, '#222222', undefined],
    [
      'no colour under a master that maps text to light 1',
      {},
      '#fafafa',
      'bg1="dk1" tx1="lt1" bg2="dk2" tx2="lt2"',
    ],
    [
      'the placeholder colour, which no theme holds',
      { rPr: `<a:rPr>${solid(scheme('phClr'))}</a:rPr>` },
      '#222222',
      undefined,
    ],
    [
      'an 8-digit sRGB colour',
      { rPr: `<a:rPr>${solid('<a:srgbClr val="80FF8800"/>')}</a:rPr>` },
      '#ff8800',
      undefined,
    ],
    [
      'a highlight, which is not the text colour',
      { rPr: `<a:rPr><a:highlight><a:srgbClr val="FFFF00"/></a:highlight></a:rPr>` },
      '#222222',
      undefined,
    ],
  ])('colours text with %s', async (_case, parts, color, clrMap) => {
    const slide = await firstSlide(themedDeck(slideXml(styledText('Hi', parts)), { clrMap }));
    expect(slide.texts[0]?.color).toBe(color);
  });

  it.each([
    ['a theme fill', solid(scheme('accent6')), '#70ad47'],
    [
      'a gradient, by its first stop',
      `<a:gradFill><a:gsLst><a:gs pos="0">${scheme('dk2')}</a:gs><a:gs pos="100000"><a:srgbClr val="FFFFFF"/></a:gs></a:gsLst></a:gradFill>`,
      '#1f2937',
    ],
    ['an outline only', `<a:ln w="12700">${solid('<a:srgbClr val="FF0000"/>')}</a:ln>`, null],
    [
      'a fill beside an outline',
      `<a:ln>${solid('<a:srgbClr val="FF0000"/>')}</a:ln>${solid(scheme('accent4'))}`,
      '#ffc000',
    ],
    [
      'a shadow only',
      `<a:effectLst><a:outerShdw>${scheme('tx1')}</a:outerShdw></a:effectLst>`,
      null,
    ],
  ])('fills a text box with %s', async (_case, spPr, background) => {
    const slide = await firstSlide(themedDeck(slideXml(styledText('Hi', { spPr }))));
    expect(slide.texts[0]?.background).toBe(background);
  });

  it('reads a background reference by its colour', async () => {
    const bg = `<p:bg><p:bgRef idx="1001">${scheme('bg2')}</p:bgRef></p:bg>`;
    const slide = await firstSlide(themedDeck(slideXml(textShape('x'), bg)));
    expect(slide.background).toEqual({ kind: 'color', color: '#e5e7eb' });
  });
});

describe('slide backgrounds', () => {
  const colorBg = (color: string) => `<p:bg><p:bgPr>${solid(color)}</p:bgPr></p:bg>`;
  const pictureBg = (id: string) =>
    `<p:bg><p:bgPr><a:blipFill><a:blip r:embed="${id}"/></a:blipFill></p:bgPr></p:bg>`;
  const full = xfrm(0, 0, 12_192_000, 6_858_000);

  it.each([
    [
      "the layout's colour",
      textShape('x'),
      { layoutBg: colorBg(scheme('accent3')), masterBg: colorBg(scheme('accent4')) },
      { kind: 'color', color: '#a5a5a5' },
    ],
    [
      "the master's colour when the layout has none",
      textShape('x'),
      { masterBg: colorBg(scheme('accent4')) },
      { kind: 'color', color: '#ffc000' },
    ],
    [
      "the layout's picture, found through the layout's own relationships",
      textShape('x'),
      { layoutBg: pictureBg('rLayoutPic') },
      { kind: 'image', key: 'ppt/media/layout.png' },
    ],
    ['none at all', textShape('x'), {}, { kind: 'none' }],
    [
      'a full-slide picture before the layout',
      picShape('rPic', full),
      { layoutBg: colorBg(scheme('accent3')) },
      { kind: 'image', key: 'ppt/media/pic.png' },
    ],
    [
      'the layout under a half-transparent full-slide picture',
      picShape('rPic', full, '<a:alphaModFix amt="50000"/>'),
      { layoutBg: colorBg(scheme('accent3')) },
      { kind: 'color', color: '#a5a5a5' },
    ],
  ])('falls back to %s', async (_case, shapes, backgrounds, expected) => {
    const slide = await firstSlide(themedDeck(slideXml(shapes), backgrounds));
    expect(slide.background).toMatchObject(expected);
  });

  it('keeps a half-transparent full-slide picture as an item', async () => {
    const slide = await firstSlide(
      themedDeck(slideXml(picShape('rPic', full, '<a:alphaModFix amt="50000"/>'))),
    );
    expect(slide.images.map(({ w, h, opacity }) => ({ w, h, opacity }))).toEqual([
      { w: 100, h: 100, opacity: 50 },
    ]);
  });
});

describe('text styles', () => {
  it.each([
    ['Syne', { font: 'syne', bold: false, italic: false }],
    ['Abril Fatface', { font: 'abril', bold: false, italic: false }],
    ['Alice Bold', { font: 'alice', bold: true, italic: false }],
    ['Simonetta Italic', { font: 'simonetta', bold: false, italic: true }],
    ['Helvetica Oblique', { font: 'outfit', bold: false, italic: true }],
    ['Arial', { font: 'outfit', bold: false, italic: false }],
    ['+mj-lt', { font: 'shrikhand', bold: false, italic: false }],
    ['+mn-lt', { font: 'outfit', bold: false, italic: false }],
  ])('maps the typeface %s', async (typeface, expected) => {
    const rPr = `<a:rPr lang="en-US"><a:latin typeface="${typeface}"/></a:rPr>`;
    const slide = await firstSlide(themedDeck(slideXml(styledText('Hi', { rPr }))));
    expect(slide.texts[0]).toMatchObject(expected);
  });

  it.each([
    [
      'a list default',
      { lstStyle: '<a:lstStyle><a:lvl1pPr><a:defRPr sz="4000" b="1"/></a:lvl1pPr></a:lstStyle>' },
      { size: 80, bold: true, leading: null },
    ],
    [
      'the paragraph end laid over the list default',
      {
        lstStyle: '<a:lstStyle><a:lvl1pPr><a:defRPr sz="4000" i="1"/></a:lvl1pPr></a:lstStyle>',
        end: '<a:endParaRPr sz="2000"/>',
      },
      { size: 40, italic: true },
    ],
    [
      'a run over the defaults',
      {
        lstStyle: '<a:lstStyle><a:lvl1pPr><a:defRPr sz="4000"/></a:lvl1pPr></a:lstStyle>',
        rPr: '<a:rPr sz="3000" b="0"/>',
      },
      { size: 60, bold: false },
    ],
    [
      'line spacing in percent',
      { pPr: '<a:pPr><a:lnSpc><a:spcPct val="150000"/></a:lnSpc></a:pPr>' },
      { leading: 1.8 },
    ],
    [
      'line spacing in points',
      {
        pPr: '<a:pPr><a:lnSpc><a:spcPts val="3600"/></a:lnSpc></a:pPr>',
        rPr: '<a:rPr sz="2400"/>',
      },
      { leading: 1.5 },
    ],
    [
      'line spacing too tight',
      { pPr: '<a:pPr><a:lnSpc><a:spcPts val="600"/></a:lnSpc></a:pPr>', rPr: '<a:rPr sz="2400"/>' },
      { leading: 0.6 },
    ],
  ])('reads %s', async (_case, parts, expected) => {
    const slide = await firstSlide({ slides: { 1: slideXml(styledText('Hi', parts)) } });
    expect(slide.texts[0]).toMatchObject(expected);
  });

  it('joins paragraphs and soft breaks, keeps an empty paragraph between others and reads fields', async () => {
    const frame = xfrm(0, 0, 6_096_000, 3_429_000);
    const shape = `<p:sp><p:nvSpPr><p:nvPr><p:ph type="ctrTitle"/></p:nvPr></p:nvSpPr><p:spPr>${frame}</p:spPr><p:txBody><a:bodyPr anchor="b"/>
      <a:p><a:r><a:t>Line one</a:t></a:r><a:br/><a:r><a:t>Line two</a:t></a:r></a:p>
      <a:p><a:endParaRPr/></a:p>
      <a:p><a:fld type="slidenum"><a:t>7</a:t></a:fld></a:p></p:txBody></p:sp>`;
    const slide = await firstSlide({ slides: { 1: slideXml(shape) } });
    expect(slide.texts[0]).toMatchObject({
      text: 'Line one\nLine two\n\n7',
      align: 'center',
      valign: 'bottom',
    });
  });

  it('aligns left when paragraphs disagree', async () => {
    const frame = xfrm(0, 0, 6_096_000, 3_429_000);
    const shape = `<p:sp><p:spPr>${frame}</p:spPr><p:txBody><a:bodyPr/><a:p><a:pPr algn="ctr"/><a:r><a:t>a</a:t></a:r></a:p><a:p><a:pPr algn="r"/><a:r><a:t>b</a:t></a:r></a:p></p:txBody></p:sp>`;
    const slide = await firstSlide({ slides: { 1: slideXml(shape) } });
    expect(slide.texts[0]?.align).toBe('left');
  });

  it('scales text sizes with a 4:3 slide width', async () => {
    const slide = await firstSlide({
      slides: { 1: slideXml(textShape('Big', { sz: 4400 })) },
      width: 9_144_000,
    });
    expect(slide.texts[0]?.size).toBe(117);
  });
});

describe('pictures and frames', () => {
  const frame = xfrm(1_219_200, 685_800, 2_438_400, 1_371_600);
  const withFill = (fillRect: string) =>
    `<p:pic><p:blipFill><a:blip r:embed="rPic"/><a:stretch>${fillRect}</a:stretch></p:blipFill><p:spPr>${frame}</p:spPr></p:pic>`;

  it.each([
    ['no insets', '<a:fillRect/>', 'cover'],
    ['insets', '<a:fillRect l="10000" r="10000"/>', 'contain'],
    ['a negative inset beside a positive one', '<a:fillRect l="-5000" r="1000"/>', 'cover'],
  ])('fits a picture with %s', async (_case, fillRect, fit) => {
    const slide = await firstSlide({
      slides: { 1: slideXml(withFill(fillRect)) },
      rels: { 1: { rPic: '../media/pic.png' } },
      media: { 'ppt/media/pic.png': PNG },
    });
    expect(slide.images[0]?.fit).toBe(fit);
  });

  it('reads a picture-filled shape and a picture named from the archive root', async () => {
    const shape = `<p:sp><p:spPr>${frame}<a:blipFill><a:blip r:embed="rRoot"/></a:blipFill></p:spPr></p:sp>`;
    const slide = await firstSlide({
      slides: { 1: slideXml(shape) },
      rels: { 1: { rRoot: '/ppt/media/Pic.PNG' } },
      media: { 'ppt/media/Pic.PNG': PNG },
    });
    expect(slide.images.map((image) => image.key)).toEqual(['ppt/media/pic.png']);
  });

  it.each([
    [180 * 60_000, -180],
    [90 * 60_000, 90],
    [2000, 0],
    [-30 * 60_000, -30],
  ])('normalises rot %d to %d degrees', async (rot, rotate) => {
    const slide = await firstSlide({
      slides: { 1: slideXml(textShape('r', { frame: xfrm(0, 0, 100_000, 100_000, rot) })) },
    });
    expect(slide.texts[0]?.rotate).toBe(rotate);
  });
});

describe('bounded archive', () => {
  it('refuses an entry that inflates past the size it declares', async () => {
    // 4 MiB of one repeated shape compresses to a few kilobytes; the archive
    // then claims the slide is 2,000 bytes.
    const bytes = lieAboutSizes(
      zipSync({
        'ppt/presentation.xml': enc.encode(`<p:presentation ${NS}/>`),
        'ppt/slides/slide1.xml': enc.encode(hugeSlide(4 << 20)),
      }),
      2000,
    );
    await expect(importPptxFile(new File([bytes as BlobPart], 'liar.pptx'))).rejects.toThrow(
      PPTX_TOO_LARGE,
    );
  });

  it('passes on the ZIP reader’s error for a file that is not an archive', async () => {
    await expect(importPptxFile(new File([enc.encode('not a zip')], 'x.pptx'))).rejects.toThrow(
      /zip/i,
    );
  });
});

describe('importPptxDeck', () => {
  const deckWithPictures = () => {
    const frame = xfrm(1_219_200, 685_800, 2_438_400, 1_371_600);
    const slides: Record<number, string> = {};
    const rels: Record<number, Record<string, string>> = {};
    for (let n = 1; n <= 5; n++) {
      slides[n] = slideXml(picShape('rId2', frame) + textShape(`Slide ${n}`));
      rels[n] = { rId2: '../media/logo.png' };
    }
    return pptx({ slides, rels, media: { 'ppt/media/logo.png': PNG } });
  };

  function operations() {
    const calls: string[] = [];
    return {
      calls,
      ops: {
        uploadSlide: (_deck: string, picture: { key: string }) => {
          calls.push(`upload ${picture.key}`);
          return Promise.resolve({ path: 'p', src: 's' });
        },
        createDeck: (_deck: string, title: string, scenes: unknown[]) => {
          calls.push(`create ${title} ${scenes.length}`);
          return Promise.resolve();
        },
      },
    };
  }

  it('uploads a picture used on five slides once', async () => {
    const { calls, ops } = operations();
    const result = await importPptxDeck(deckWithPictures(), ops, importPptxFile);
    expect(result).toEqual({
      deckId: expect.stringMatching(/^[0-9a-f-]{36}$/) as unknown,
      title: 'Sunday',
      count: 5,
      truncated: false,
    });
    expect(calls).toEqual(['upload ppt/media/logo.png', 'create Sunday 5']);
  });

  it('keeps 20 of 25 grouped pictures beside 10 texts and carries font and leading into the scene', async () => {
    const frame = xfrm(0, 0, 1_219_200, 685_800);
    const pictures = Array.from({ length: 25 }, (_, n) => picShape(`rP${n}`, frame)).join('');
    const styled = styledText('Styled', {
      rPr: '<a:rPr><a:latin typeface="Alice"/></a:rPr>',
      pPr: '<a:pPr><a:lnSpc><a:spcPct val="100000"/></a:lnSpc></a:pPr>',
    });
    const texts = styled + Array.from({ length: 9 }, (_, n) => textShape(`t${n}`)).join('');
    const rels = Object.fromEntries(
      Array.from({ length: 25 }, (_, n) => [`rP${n}`, `../media/p${n}.png`]),
    );
    const media = Object.fromEntries(
      Array.from({ length: 25 }, (_, n) => [`ppt/media/p${n}.png`, PNG]),
    );
    const file = pptx({
      slides: { 1: slideXml(grpSp(HALF, pictures) + texts) },
      rels: { 1: rels },
      media,
    });
    let saved: SlideScene[] = [];
    const { ops } = operations();
    const result = await importPptxDeck(
      file,
      {
        ...ops,
        createDeck: (_deck, _title, scenes) => {
          saved = scenes;
          return Promise.resolve();
        },
      },
      importPptxFile,
    );
    expect(result.truncated).toBe(true);
    const elements = saved[0]!.elements;
    expect(elements.map((element) => element.type)).toEqual([
      ...Array<string>(20).fill('image'),
      ...Array<string>(10).fill('text'),
    ]);
    expect(elements[20]).toMatchObject({ text: 'Styled', font: 'alice', leading: 1.2 });
    expect(elements[21]).not.toHaveProperty('leading');
    // The pictures sit in the half-size group: 5 % by 5 % from (10 %, 10 %).
    expect(elements[0]).toMatchObject({ x: 10, y: 10, w: 5, h: 5 });
  });
});

// Decks as the usual presentation program writes them from its templates:
// slides whose placeholders state only their text, a layout that places
// them, a master that styles them.
const MASTER_TITLE = xfrm(838_200, 365_125, 10_515_600, 1_325_563);
const MASTER_BODY = xfrm(838_200, 1_825_625, 10_515_600, 4_351_338);
const LAYOUT_TITLE = xfrm(609_600, 304_800, 6_096_000, 1_371_600);
const LAYOUT_BODY = xfrm(609_600, 1_828_800, 6_096_000, 3_429_000);

const themeColor = (name: string) => `<a:solidFill><a:schemeClr val="${name}"/></a:solidFill>`;

const TX_STYLES =
  `<p:titleStyle>${levelOne(`<a:defRPr sz="4400" kern="1200">${themeColor('tx1')}<a:latin typeface="+mj-lt"/><a:ea typeface="+mj-ea"/></a:defRPr>`, 'l')}</p:titleStyle>` +
  `<p:bodyStyle>${levelOne(`<a:defRPr sz="3200" kern="1200">${themeColor('tx1')}<a:latin typeface="+mn-lt"/></a:defRPr>`, 'l')}<a:lvl2pPr><a:defRPr sz="2800"/></a:lvl2pPr></p:bodyStyle>` +
  `<p:otherStyle>${levelOne(`<a:defRPr sz="1800">${themeColor('accent1')}</a:defRPr>`)}</p:otherStyle>`;

const MASTER_PLACEHOLDERS =
  placeholder('type="title"', ['Click to edit Master title style'], {
    frame: MASTER_TITLE,
    bodyPr: '<a:bodyPr vert="horz" anchor="ctr"><a:normAutofit/></a:bodyPr>',
  }) +
  placeholder('type="body" idx="1"', ['Click to edit Master text styles'], { frame: MASTER_BODY }) +
  placeholder('type="sldNum" sz="quarter" idx="12"', ['‹#›'], {
    frame: xfrm(8_610_600, 6_356_350, 2_743_200, 365_125),
  });

/** A deck of one slide on a "Title and Content" layout whose placeholders are as given. */
function layoutDeck(slide: string, layoutShapes: string, extra: Partial<TemplatedDeck> = {}) {
  return templatedPptx({
    theme: THEME,
    slides: { 1: { shapes: slide } },
    layout: { shapes: layoutShapes },
    master: { shapes: MASTER_PLACEHOLDERS, txStyles: TX_STYLES },
    ...extra,
  });
}

const TITLE_AND_CONTENT =
  placeholder('type="title"', ['Click to edit Master title style'], { frame: LAYOUT_TITLE }) +
  placeholder('idx="1"', ['Click to edit Master text styles'], { frame: LAYOUT_BODY });

async function slideOf(file: File) {
  return (await importPptxFile(file)).slides[0]!;
}

describe('placeholders from the layout and master', () => {
  it('places a title and body by the layout and sizes, colours and aligns them by the master', async () => {
    const slide = await slideOf(
      layoutDeck(
        placeholder('type="title"', ['Welcome']) +
          placeholder('idx="1"', ['Announcements', 'Potluck after the service']),
        TITLE_AND_CONTENT,
      ),
    );
    expect(slide.texts).toEqual([
      expect.objectContaining({
        text: 'Welcome',
        ...{ x: 5, y: 4.44, w: 50, h: 20 },
        size: 88,
        align: 'left',
        valign: 'middle',
        color: '#222222',
        font: 'shrikhand',
      }),
      expect.objectContaining({
        text: 'Announcements\nPotluck after the service',
        ...{ x: 5, y: 26.67, w: 50, h: 50 },
        size: 64,
        align: 'left',
        valign: 'top',
      }),
    ]);
  });

  it.each([
    [
      "the master's frame through a layout placeholder without one",
      placeholder('type="title"', ['Welcome']),
      placeholder('type="title"', ['Click to edit']),
      { x: 6.88, y: 5.32, w: 86.25, h: 19.33, size: 88 },
    ],
    [
      'a centre title matched to the layout title',
      placeholder('type="ctrTitle"', ['Easter']),
      TITLE_AND_CONTENT,
      { x: 5, w: 50, size: 88, align: 'left' },
    ],
    [
      "a subtitle styled by the master's body",
      placeholder('type="subTitle" idx="1"', ['He is risen']),
      placeholder('type="subTitle" idx="1"', ['Click to edit'], { frame: LAYOUT_BODY }),
      { x: 5, size: 64, valign: 'top' },
    ],
    [
      "the layout's list style and anchor over the master's",
      placeholder('type="title"', ['Welcome']),
      placeholder('type="title"', ['Click to edit'], {
        frame: LAYOUT_TITLE,
        bodyPr: '<a:bodyPr anchor="b"/>',
        lstStyle: `<a:lstStyle>${levelOne('<a:defRPr sz="6000" b="1"/>', 'ctr')}</a:lstStyle>`,
      }),
      { size: 120, bold: true, align: 'center', valign: 'bottom' },
    ],
    [
      'what the slide states over what it inherits',
      placeholder('type="title"', ['Welcome'], {
        rPr: `<a:rPr lang="en-US" sz="2000" b="0">${themeColor('accent2')}</a:rPr>`,
        bodyPr: '<a:bodyPr anchor="t"/>',
      }),
      placeholder('type="title"', ['Click to edit'], {
        frame: LAYOUT_TITLE,
        lstStyle: `<a:lstStyle>${levelOne('<a:defRPr b="1"/>')}</a:lstStyle>`,
      }),
      { size: 40, bold: false, color: '#ed7d31', valign: 'top' },
    ],
    [
      'the placeholder of the same idx in a two-content layout',
      placeholder('sz="half" idx="2"', ['Right column']),
      placeholder('sz="half" idx="1"', ['Click to edit'], { frame: LAYOUT_BODY }) +
        placeholder('sz="half" idx="2"', ['Click to edit'], {
          frame: xfrm(6_705_600, 1_828_800, 4_876_800, 3_429_000),
        }),
      { x: 55, w: 40, size: 64 },
    ],
  ])('takes %s', async (_case, slideShapes, layoutShapes, expected) => {
    const slide = await slideOf(layoutDeck(slideShapes, layoutShapes));
    expect(slide.texts).toEqual([expect.objectContaining(expected)]);
  });

  it("styles a plain text box by the master's other style and leaves the layout's prompts out", async () => {
    const box = textShape('Coffee in the hall').replace('<a:bodyPr anchor="ctr"/>', '<a:bodyPr/>');
    const slide = await slideOf(layoutDeck(box, TITLE_AND_CONTENT));
    expect(slide.texts).toEqual([
      expect.objectContaining({ text: 'Coffee in the hall', size: 36, color: '#4472c4' }),
    ]);
    expect(slide.underlay).toEqual([]);
  });
});

describe('layout and master drawings', () => {
  const LOGO = picShape('rLogo', xfrm(10_972_800, 6_096_000, 914_400, 457_200));
  const CHURCH = styledText('Grace Church');
  const NOTE = styledText('Welcome home');
  const drawnDeck = (slideRoot = '', layoutRoot = '', slideShapes = textShape('Hymn 42')) =>
    templatedPptx({
      theme: THEME,
      slides: { 1: { shapes: slideShapes, root: slideRoot } },
      layout: { shapes: TITLE_AND_CONTENT + NOTE, root: layoutRoot },
      master: {
        shapes: MASTER_PLACEHOLDERS + LOGO + CHURCH,
        txStyles: TX_STYLES,
        rels: { rLogo: '../media/logo.png' },
      },
      media: { 'ppt/media/logo.png': PNG },
    });
  const drawn = (slide: Awaited<ReturnType<typeof slideOf>>) =>
    slide.underlay.map((item) => (item.kind === 'text' ? item.text.text : item.image.key));

  it.each([
    ['master first, then layout', '', '', ['ppt/media/logo.png', 'Grace Church', 'Welcome home']],
    ['none when the slide hides master shapes', ' showMasterSp="0"', '', []],
    [
      "the layout's only when the layout hides the master's",
      '',
      ' showMasterSp="0"',
      ['Welcome home'],
    ],
  ])('draws %s', async (_case, slideRoot, layoutRoot, expected) => {
    expect(drawn(await slideOf(drawnDeck(slideRoot, layoutRoot)))).toEqual(expected);
  });

  it("lays them beneath the slide's items in the saved scene", async () => {
    const { ops, calls } = recordingOperations();
    let saved: SlideScene[] = [];
    await importPptxDeck(
      drawnDeck(),
      { ...ops, createDeck: (_d, _t, scenes) => ((saved = scenes), Promise.resolve()) },
      importPptxFile,
    );
    expect(saved[0]!.elements.map((e) => (e.type === 'text' ? e.text : e.type))).toEqual([
      'image',
      'Grace Church',
      'Welcome home',
      'Hymn 42',
    ]);
    expect(calls.filter((call) => call.startsWith('upload'))).toEqual([
      'upload ppt/media/logo.png',
    ]);
  });

  it("gives the budget to the slide's own items and never uploads a drawing left out", async () => {
    const thirty = Array.from({ length: 30 }, (_, n) => textShape(`t${n}`)).join('');
    const { ops, calls } = recordingOperations();
    let saved: SlideScene[] = [];
    const result = await importPptxDeck(
      drawnDeck('', '', thirty),
      { ...ops, createDeck: (_d, _t, scenes) => ((saved = scenes), Promise.resolve()) },
      importPptxFile,
    );
    expect(saved[0]!.elements.map((e) => (e.type === 'text' ? e.text : e.type))).toEqual(
      Array.from({ length: 30 }, (_, n) => `t${n}`),
    );
    expect(result.truncated).toBe(true);
    expect(calls.some((call) => call.startsWith('upload'))).toBe(false);
  });
});

/** Operations that record what they are asked, answering a new reference per upload. */
function recordingOperations() {
  const calls: string[] = [];
  const ops: PptxImportOperations = {
    uploadSlide: (_deck, picture) => {
      calls.push(`upload ${picture.key}`);
      return Promise.resolve({ path: `p${calls.length}`, src: '' });
    },
    createDeck: () => Promise.resolve(),
  };
  return { ops, calls };
}

describe('pictures by their bytes', () => {
  const bytes = (...parts: (string | number[])[]) =>
    new Uint8Array(
      parts.flatMap((part) =>
        typeof part === 'string' ? [...part].map((c) => c.charCodeAt(0)) : part,
      ),
    );

  it.each([
    ['PNG', PNG, 'image/png'],
    ['JPEG', JPEG, 'image/jpeg'],
    ['GIF', bytes('GIF89a', [1, 0]), 'image/gif'],
    ['WebP', bytes('RIFF', [0, 0, 0, 0], 'WEBPVP8 '), 'image/webp'],
    ['a RIFF sound', bytes('RIFF', [0, 0, 0, 0], 'WAVEfmt '), null],
    ['EMF', EMF, null],
    ['three bytes of a PNG', PNG.slice(0, 3), null],
  ])('types %s', (_case, data, mime) => {
    expect(pictureType(data)).toBe(mime);
  });

  it('labels a JPEG stored under a .png name by its bytes and skips text under a .png name', async () => {
    const frame = xfrm(1_219_200, 685_800, 2_438_400, 1_371_600);
    const slide = await firstSlide({
      slides: { 1: slideXml(picShape('rJpeg', frame) + picShape('rText', frame)) },
      rels: { 1: { rJpeg: '../media/image1.png', rText: '../media/image2.png' } },
      media: { 'ppt/media/image1.png': JPEG, 'ppt/media/image2.png': enc.encode('not a picture') },
    });
    expect(slide.images.map(({ key, mime }) => [key, mime])).toEqual([
      ['ppt/media/image1.png', 'image/jpeg'],
    ]);
    expect(slide.images[0]!.blob.type).toBe('image/jpeg');
  });

  it('uploads the same bytes under two names once', async () => {
    const frame = xfrm(1_219_200, 685_800, 2_438_400, 1_371_600);
    const file = pptx({
      slides: { 1: slideXml(picShape('rA', frame)), 2: slideXml(picShape('rB', frame)) },
      rels: { 1: { rA: '../media/image1.png' }, 2: { rB: '../media/image7.png' } },
      media: { 'ppt/media/image1.png': PNG, 'ppt/media/image7.png': PNG.slice() },
    });
    const { ops, calls } = recordingOperations();
    await importPptxDeck(file, ops, importPptxFile);
    expect(calls).toEqual(['upload ppt/media/image1.png']);
  });

  it('uploads only the pictures a 32-picture collage keeps', async () => {
    const frame = xfrm(0, 0, 1_219_200, 685_800);
    const picture = (n: number) => new Uint8Array([...PNG, n]);
    const shapes =
      Array.from({ length: 32 }, (_, n) => picShape(`rP${n}`, frame)).join('') +
      ['Verse', 'Chorus', 'Bridge'].map((text) => textShape(text)).join('');
    const file = pptx({
      slides: { 1: slideXml(shapes) },
      rels: {
        1: Object.fromEntries(
          Array.from({ length: 32 }, (_, n) => [`rP${n}`, `../media/p${n}.png`]),
        ),
      },
      media: Object.fromEntries(
        Array.from({ length: 32 }, (_, n) => [`ppt/media/p${n}.png`, picture(n)]),
      ),
    });
    const { ops, calls } = recordingOperations();
    const result = await importPptxDeck(file, ops, importPptxFile);
    expect(calls).toEqual(Array.from({ length: 27 }, (_, n) => `upload ppt/media/p${n}.png`));
    expect(result.truncated).toBe(true);
  });
});

describe('stanzas', () => {
  it('keeps the blank line between stanzas and trims those around them', async () => {
    const lyric = placeholder(
      'type="body" idx="1"',
      ['', 'Amazing grace', 'how sweet the sound', '', 'That saved a wretch', 'like me', '', ''],
      { frame: LAYOUT_BODY },
    );
    const slide = await firstSlide({ slides: { 1: slideXml(lyric) } });
    expect(slide.texts[0]!.text).toBe(
      'Amazing grace\nhow sweet the sound\n\nThat saved a wretch\nlike me',
    );
  });
});
