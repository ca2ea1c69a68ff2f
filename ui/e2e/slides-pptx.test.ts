// A PowerPoint file imported from the slides library in the real host: its
// pictures stored once below media/, its theme colours and typefaces kept, the
// 41st slide left out with the page saying so, and its picture shown in the
// audience window once the deck is live. A deck made from layouts keeps the
// text its layout places and its master styles, with the master's logo, read
// in a worker off the operator window's thread. A file that lies about its
// sizes is refused with its message.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { RunningHost } from './harness';
import { until } from './shell';
import { openSlides, playDeckLive, startOnSlides } from './slides-host';
import {
  hugeSlide,
  levelOne,
  lieAboutSizes,
  NS,
  picShape,
  placeholder,
  pptx,
  slideXml,
  templatedPptx,
  textShape,
  xfrm,
} from '../library/slides/testing/pptx-writer';
import { encodePng } from '../library/slides/testing/png';

let host: RunningHost;
let page: Page;

/** A real PNG of one colour, so the windows can decode it. */
const png = (width: number, height: number) =>
  encodePng(width, height, () => Buffer.alloc(width * 3, Buffer.from([0, 64, 255])));

const THEME = `<a:theme ${NS}><a:themeElements><a:clrScheme name="t"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:accent2><a:srgbClr val="C00000"/></a:accent2></a:clrScheme><a:fontScheme name="f"><a:majorFont><a:latin typeface="Syne"/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>`;

const TITLE = `<p:sp><p:spPr>${xfrm(1_219_200, 685_800, 9_753_600, 1_371_600)}</p:spPr><p:txBody><a:bodyPr/><a:p><a:r><a:rPr sz="4400"><a:solidFill><a:schemeClr val="accent2"/></a:solidFill><a:latin typeface="+mj-lt"/></a:rPr><a:t>He is risen</a:t></a:r></a:p></p:txBody></p:sp>`;

async function easterDeck(): Promise<Buffer> {
  const slides: Record<number, string> = {
    1: slideXml(picShape('rPic', xfrm(1_219_200, 2_743_200, 2_438_400, 1_219_200)) + TITLE),
    // The same picture over the whole slide: the second slide's background.
    2: slideXml(picShape('rPic', xfrm(0, 0, 12_192_000, 6_858_000))),
  };
  for (let n = 3; n <= 41; n++) slides[n] = slideXml(textShape(`Slide ${n}`));
  const file = pptx(
    {
      slides,
      rels: { 1: { rPic: '../media/image1.png' }, 2: { rPic: '../media/image1.png' } },
      media: { 'ppt/media/image1.png': png(48, 24) },
      parts: { 'ppt/theme/theme1.xml': THEME },
    },
    'Easter Sunday.pptx',
  );
  return Buffer.from(await file.arrayBuffer());
}

interface StoredElement {
  type: string;
  text?: string;
  color?: string;
  font?: string;
  size?: number;
  align?: string;
  image?: { path: string; src: string };
}
interface StoredScene {
  background: { type: string; image?: { path: string } };
  elements: StoredElement[];
}

function storedDeck(title: string): { id: string; scenes: StoredScene[] } | undefined {
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    const row = db.prepare('SELECT id, scenes FROM slide_decks WHERE title = ?').get(title) as
      { id: string; scenes: string } | undefined;
    return row && { id: row.id, scenes: JSON.parse(row.scenes) as StoredScene[] };
  } finally {
    db.close();
  }
}

const importLine = (text: string) =>
  until(page, `document.body.innerText.includes(${JSON.stringify(text)})`, 30_000);

beforeAll(async () => {
  host = await startOnSlides();
  page = host.mainPage;
});

afterAll(async () => {
  await host?.stop();
});

describe('PowerPoint import', () => {
  let deckId = '';

  it('imports 40 of 41 slides with the picture stored once below media/', async () => {
    await page.setInputFiles('[data-slot="pptx-input"]', {
      name: 'Easter Sunday.pptx',
      mimeType: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
      buffer: await easterDeck(),
    });
    await importLine('“Easter Sunday” added to Slides (40 slides, capped at 40).');

    const deck = storedDeck('Easter Sunday')!;
    deckId = deck.id;
    expect(deck.scenes).toHaveLength(40);
    const [first, second] = deck.scenes;
    const picture = first!.elements.find((element) => element.type === 'image')!;
    expect(picture.image!.src).toBe('');
    expect(picture.image!.path).toMatch(
      new RegExp(`^00000000-0000-4000-8000-000000000001/${deckId}/s-[0-9a-f-]{36}\\.png$`),
    );
    expect(existsSync(join(host.dataDir, 'media', 'slides', picture.image!.path))).toBe(true);
    // One upload for the picture the two slides share.
    expect(second!.background).toMatchObject({
      type: 'image',
      image: { path: picture.image!.path },
    });
    expect(first!.elements.find((element) => element.type === 'text')).toMatchObject({
      text: 'He is risen',
      color: '#c00000',
      font: 'syne',
      size: 88,
    });
    await until(page, `document.body.innerText.includes('40 slides')`);
  });

  it('shows the imported picture in the audience window when the deck is live', async () => {
    const output = await playDeckLive(host, deckId);
    await until(
      output,
      `[...document.querySelectorAll('img')].some((img) => img.src.includes('/asset/') && img.complete && img.naturalWidth === 48)`,
      20_000,
    );
  });

  it('imports a deck made from layouts in a worker, with its master styles and logo', async () => {
    await openSlides(page);
    const workers: string[] = [];
    page.on('worker', (worker) => workers.push(worker.url()));
    const solidTx = '<a:solidFill><a:schemeClr val="accent2"/></a:solidFill>';
    const file = templatedPptx(
      {
        theme: THEME,
        slides: {
          1: {
            shapes:
              placeholder('type="title"', ['Amazing Grace']) +
              placeholder('idx="1"', ['Amazing grace', 'how sweet the sound', '', 'That saved']),
          },
        },
        layout: {
          shapes:
            placeholder('type="title"', ['Click to edit'], {
              frame: xfrm(609_600, 304_800, 6_096_000, 1_371_600),
            }) +
            placeholder('idx="1"', ['Click to edit'], {
              frame: xfrm(609_600, 1_828_800, 6_096_000, 3_429_000),
            }),
        },
        master: {
          // The logo is a PNG under a .jpg name: its bytes decide its type.
          shapes:
            placeholder('type="title"', ['Master title']) +
            picShape('rLogo', xfrm(10_972_800, 6_096_000, 914_400, 457_200)),
          rels: { rLogo: '../media/image9.jpg' },
          txStyles: `<p:titleStyle>${levelOne(`<a:defRPr sz="4400">${solidTx}<a:latin typeface="+mj-lt"/></a:defRPr>`, 'l')}</p:titleStyle><p:bodyStyle>${levelOne('<a:defRPr sz="3200"/>', 'l')}</p:bodyStyle>`,
        },
        media: { 'ppt/media/image9.jpg': png(32, 16) },
      },
      'Amazing Grace.pptx',
    );
    await page.setInputFiles('[data-slot="pptx-input"]', {
      name: 'Amazing Grace.pptx',
      mimeType: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
      buffer: Buffer.from(await file.arrayBuffer()),
    });
    await importLine('“Amazing Grace” added to Slides');

    const [scene] = storedDeck('Amazing Grace')!.scenes;
    expect(scene!.elements.map((element) => element.type)).toEqual(['image', 'text', 'text']);
    const [logo, title, body] = scene!.elements;
    expect(logo!.image!.path).toMatch(/\.png$/);
    expect(title).toMatchObject({
      align: 'left',
      text: 'Amazing Grace',
      size: 88,
      color: '#c00000',
      font: 'syne',
    });
    expect(body).toMatchObject({
      text: 'Amazing grace\nhow sweet the sound\n\nThat saved',
      size: 64,
    });
    expect(workers.some((url) => url.includes('pptx-worker'))).toBe(true);
  });

  it('refuses a file whose slide inflates past the size it declares', async () => {
    await openSlides(page);
    // 8 MiB of shapes in a slide that claims to be 2,000 bytes.
    const file = pptx({ slides: { 1: hugeSlide(8 << 20) } });
    const bytes = Buffer.from(lieAboutSizes(new Uint8Array(await file.arrayBuffer()), 2000));
    await page.setInputFiles('[data-slot="pptx-input"]', {
      name: 'Bomb.pptx',
      mimeType: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
      buffer: bytes,
    });
    await importLine('That PowerPoint file is too large');
    // Nothing is left behind in the library.
    expect(storedDeck('Bomb')).toBeUndefined();
  });
});
