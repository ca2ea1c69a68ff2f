// The PowerPoint reader over small archives written here: a tiny OOXML
// writer puts exactly the parts each case needs.
import { zipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { importPptxDeck } from './pptx-import';
import { importPptxFile, PPTX_NO_SLIDES, PPTX_TOO_LARGE } from './pptx-reader';

const enc = new TextEncoder();
const NS = 'xmlns:a="a" xmlns:p="p" xmlns:r="r"';

function slideXml(shapes: string, background = ''): string {
  return `<?xml version="1.0"?><p:sld ${NS}><p:cSld>${background}<p:spTree><p:nvGrpSpPr/><p:grpSpPr/>${shapes}</p:spTree></p:cSld></p:sld>`;
}

const xfrm = (x: number, y: number, cx: number, cy: number, rot = 0) =>
  `<a:xfrm${rot ? ` rot="${rot}"` : ''}><a:off x="${x}" y="${y}"/><a:ext cx="${cx}" cy="${cy}"/></a:xfrm>`;

function textShape(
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

const picShape = (id: string, frame: string, extra = '') =>
  `<p:pic><p:blipFill><a:blip r:embed="${id}">${extra}</a:blip><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>${frame}</p:spPr></p:pic>`;

interface Deck {
  slides: Record<number, string>;
  rels?: Record<number, Record<string, string>>;
  media?: Record<string, Uint8Array>;
}

function pptx(deck: Deck, name = 'Sunday.pptx'): File {
  const files: Record<string, Uint8Array> = {
    'ppt/presentation.xml': enc.encode(
      `<p:presentation ${NS}><p:sldSz cx="12192000" cy="6858000"/></p:presentation>`,
    ),
  };
  for (const [n, xml] of Object.entries(deck.slides))
    files[`ppt/slides/slide${n}.xml`] = enc.encode(xml);
  for (const [n, rels] of Object.entries(deck.rels ?? {})) {
    const body = Object.entries(rels)
      .map(([id, target]) => `<Relationship Id="${id}" Type="t" Target="${target}"/>`)
      .join('');
    files[`ppt/slides/_rels/slide${n}.xml.rels`] = enc.encode(
      `<Relationships>${body}</Relationships>`,
    );
  }
  for (const [path, data] of Object.entries(deck.media ?? {})) files[path] = data;
  return new File([zipSync(files) as BlobPart], name);
}

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10, 0]);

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

  it('drops a placeholder that takes its frame from the layout', async () => {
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
          'ppt/media/image3.emf': PNG,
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

  function operations(failSave = false) {
    const calls: string[] = [];
    return {
      calls,
      ops: {
        createDeck: (title: string) => {
          calls.push(`create ${title}`);
          return Promise.resolve('deck-1');
        },
        uploadSlide: (_deck: string, picture: { key: string }) => {
          calls.push(`upload ${picture.key}`);
          return Promise.resolve({ path: 'p', src: 's' });
        },
        saveScenes: (_deck: string, _title: string, scenes: unknown[]) => {
          calls.push(`save ${scenes.length}`);
          return failSave ? Promise.reject(new Error('Unable to save slides')) : Promise.resolve();
        },
        deleteDeck: (deck: string) => {
          calls.push(`delete ${deck}`);
          return Promise.resolve();
        },
      },
    };
  }

  it('uploads a picture used on five slides once', async () => {
    const { calls, ops } = operations();
    const result = await importPptxDeck(deckWithPictures(), ops);
    expect(result).toEqual({ deckId: 'deck-1', title: 'Sunday', count: 5, truncated: false });
    expect(calls).toEqual(['create Sunday', 'upload ppt/media/logo.png', 'save 5']);
  });

  it('deletes the new deck when a later step fails', async () => {
    const { calls, ops } = operations(true);
    await expect(importPptxDeck(deckWithPictures(), ops)).rejects.toThrow('Unable to save slides');
    expect(calls.at(-1)).toBe('delete deck-1');
  });
});
