// Scenes, overlays and scripture in the real host's Chromium: the text where the scene
// put it and at the size it asked for on this stage, an overlay picture loaded from
// the media folder through the bridge, the YouTube player pointed at the
// privacy-enhanced embed, and a live passage drawn and fitted on its stage.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { until } from './shell';

const PAGE = 'e2e/fixtures/renderers.html';

let fixture: FixtureHost | undefined;
let appDataDir = '';
let imagePath = '';
let host: RunningHost;
let page: Page;
const pageErrors: string[] = [];

function crc32(bytes: Buffer): number {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; bit += 1) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return (crc ^ 0xffffffff) >>> 0;
}

/** A solid red PNG of the given size: enough for the browser to decode and size. */
function redPng(width: number, height: number): Buffer {
  const chunk = (type: string, data: Buffer) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // truecolour
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3, Buffer.from([255, 0, 0]))]);
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

beforeAll(async () => {
  // The media folder exists before the host starts, so its scope holds the picture.
  appDataDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-renderers-'));
  const mediaDir = join(appDataDir, 'Quarn', 'media', 'overlays');
  mkdirSync(mediaDir, { recursive: true });
  imagePath = join(mediaDir, 'logo.png');
  writeFileSync(imagePath, redPng(40, 20));

  fixture = await startFixtureHost([PAGE], { appDataDir });
  host = fixture.host;
  page = host.mainPage;
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  const image = `${host.bridgeOrigin}/asset/${encodeURIComponent(imagePath)}`;
  await page.goto(`${host.bridgeOrigin}/${PAGE}?image=${encodeURIComponent(image)}`);
  await until(page, `document.querySelector('[data-slot="overlay-layer"]')`);
  await page.evaluate(() => document.fonts.ready);
});

afterAll(async () => {
  await fixture?.stop();
  if (appDataDir) rmSync(appDataDir, { recursive: true, force: true });
});

describe('scene and overlays on a 960-wide output', () => {
  it('draws the scene text where the scene placed it, at 96 of 1920 scaled to 48 px', async () => {
    const drawn = await page.evaluate(() => {
      const frame = document.querySelector<HTMLElement>('#output [data-slot="scene-view"]')!;
      const text = frame.querySelector<HTMLElement>('.quarn-scene-text')!;
      const element = frame.querySelector<HTMLElement>('[data-slot="scene-element"]')!;
      const frameBox = frame.getBoundingClientRect();
      const box = element.getBoundingClientRect();
      return {
        frame: [frameBox.width, frameBox.height],
        at: [box.left - frameBox.left, box.top - frameBox.top, box.width, box.height],
        fontSize: getComputedStyle(text).fontSize,
        family: getComputedStyle(text).fontFamily,
        color: getComputedStyle(text).color,
        shrikhand: document.fonts.check('48px Shrikhand', 'Welcome'),
      };
    });
    expect(drawn.frame).toEqual([960, 540]);
    expect(drawn.at).toEqual([96, 108, 768, 162]);
    expect(drawn.fontSize).toBe('48px');
    expect(drawn.family.startsWith('Shrikhand')).toBe(true);
    expect(drawn.shrikhand).toBe(true);
    expect(drawn.color).toBe('rgb(255, 204, 0)');
  });

  it('draws the overlay text on its plate, in the output’s 16:9 frame, at 24 px', async () => {
    await until(
      page,
      `getComputedStyle(document.querySelector('[data-slot="overlay-layer"]')).opacity === '1'`,
    );
    const drawn = await page.evaluate(() => {
      const frame = document
        .querySelector<HTMLElement>('#output [data-slot="stage-frame-inner"]')!
        .getBoundingClientRect();
      const item = document.querySelector<HTMLElement>(
        '[data-slot="overlay-item"][data-kind="text"]',
      )!;
      const box = item.getBoundingClientRect();
      const text = item.querySelector<HTMLElement>('.quarn-overlay-text')!;
      const textBox = text.getBoundingClientRect();
      return {
        frame: [frame.width, frame.height],
        left: box.left - frame.left,
        top: box.top - frame.top,
        width: box.width,
        height: box.height,
        textBottom: textBox.bottom - frame.top,
        fontSize: getComputedStyle(text).fontSize,
        plate: getComputedStyle(item).backgroundColor,
      };
    });
    expect(drawn.frame).toEqual([960, 540]);
    expect(drawn.left).toBeCloseTo(48, 1);
    expect(drawn.top).toBeCloseTo(421.2, 1);
    expect(drawn.width).toBeCloseTo(499.2, 1);
    expect(drawn.height).toBeGreaterThanOrEqual(64.8 - 0.5);
    // Bottom-aligned: the text sits at the foot of its box.
    expect(drawn.textBottom).toBeGreaterThan(drawn.top + drawn.height - 24);
    expect(drawn.fontSize).toBe('24px');
    expect(drawn.plate).toBe('rgba(0, 0, 0, 0.72)');
  });

  it('loads the overlay picture from the media folder through the bridge', async () => {
    await until(
      page,
      `document.querySelector('[data-slot="overlay-item"][data-kind="image"] img')?.complete`,
    );
    const image = await page.evaluate(() => {
      const element = document.querySelector<HTMLImageElement>(
        '[data-slot="overlay-item"][data-kind="image"] img',
      )!;
      const box = element.getBoundingClientRect();
      return {
        src: element.currentSrc,
        natural: [element.naturalWidth, element.naturalHeight],
        box: [box.width, box.height],
      };
    });
    expect(image.src).toBe(`${host.bridgeOrigin}/asset/${encodeURIComponent(imagePath)}`);
    expect(image.natural).toEqual([40, 20]);
    expect(image.box[0]).toBeCloseTo(172.8, 1);
    expect(image.box[1]).toBeCloseTo(97.2, 1);
  });

  it('points the YouTube frame at the privacy-enhanced embed, muted, from the item’s start', async () => {
    const frame = await page.evaluate(() => {
      const element = document.querySelector<HTMLIFrameElement>('[data-kind="youtube"] iframe')!;
      return {
        src: element.src,
        title: element.title,
        pointer: getComputedStyle(element.parentElement!).pointerEvents,
      };
    });
    const address = new URL(frame.src);
    expect(address.host).toBe('www.youtube-nocookie.com');
    expect(address.pathname).toBe('/embed/dQw4w9WgXcQ');
    expect(address.searchParams.get('mute')).toBe('1');
    expect(address.searchParams.get('start')).toBe('12');
    expect(address.searchParams.get('autoplay')).toBe('1');
    expect(frame.title).toBe('YouTube overlay');
    // Live, the player takes clicks; the layer around it does not.
    expect(frame.pointer).toBe('auto');
  });
});

describe('a live Bible passage', () => {
  it('draws the reference above the text, the text at 120 of 1920 scaled to 60 px', async () => {
    const drawn = await page.evaluate(() => {
      const stage = document.querySelector<HTMLElement>('#bible [data-slot="scripture-stage"]')!;
      const text = stage.querySelector<HTMLElement>('[data-slot="scripture-text"]')!;
      const reference = stage.querySelector<HTMLElement>('[data-slot="scripture-reference"]')!;
      const credits = stage.querySelector<HTMLElement>('[data-slot="scripture-credits"]')!;
      return {
        text: text.textContent,
        fontSize: getComputedStyle(text).fontSize,
        reference: reference.textContent,
        referenceSize: getComputedStyle(reference).fontSize,
        referenceBottom: reference.getBoundingClientRect().bottom,
        textTop: text.getBoundingClientRect().top,
        creditsTop: credits.getBoundingClientRect().top,
        textBottom: text.getBoundingClientRect().bottom,
        transform: stage.querySelector<HTMLElement>('[data-slot="scripture-box"]')!.style.transform,
      };
    });
    expect(drawn.text).toBe('For God so loved the world');
    expect(drawn.fontSize).toBe('60px');
    expect(drawn.reference).toBe('John 3:16 · NIV');
    expect(drawn.referenceSize).toBe('23px');
    expect(drawn.referenceBottom).toBeLessThanOrEqual(drawn.textTop);
    expect(drawn.creditsTop).toBeGreaterThanOrEqual(drawn.textBottom);
    expect(drawn.transform).toBe('');
  });

  it('scales a passage too long for its stage down until it fits its area', async () => {
    await until(
      page,
      `document.querySelector('#long [data-slot="scripture-box"]').style.transform !== ''`,
    );
    const fit = await page.evaluate(() => {
      const area = document.querySelector<HTMLElement>('#long [data-slot="scripture-area"]')!;
      const box = area.querySelector<HTMLElement>('[data-slot="scripture-box"]')!;
      return {
        scale: Number(/scale\(([\d.]+)\)/.exec(box.style.transform)?.[1]),
        boxHeight: box.getBoundingClientRect().height,
        areaHeight: area.clientHeight,
      };
    });
    expect(fit.scale).toBeGreaterThan(0.2);
    expect(fit.scale).toBeLessThan(1);
    expect(fit.boxHeight).toBeLessThanOrEqual(fit.areaHeight);
    expect(pageErrors).toEqual([]);
  });
});
