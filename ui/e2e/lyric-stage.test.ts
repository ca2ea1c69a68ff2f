// The lyric stage in the real host's Chromium: particles drawn on the canvas and
// moving, the decorations moving on the stage that fills its window only, the look's size on a fluid stage, the karaoke reveal following the
// animation clock, a long line fitted to its stage, and nothing left running after
// the stage is taken away.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { eventually, until } from './shell';

const PAGE = 'e2e/fixtures/lyric-stage.html';

let fixture: FixtureHost | undefined;
let host: RunningHost;
let page: Page;
const pageErrors: string[] = [];

// Resolves once the page has run `count` more animation frames of its own.
async function frames(count: number): Promise<void> {
  await page.evaluate(
    (total) =>
      new Promise<void>((done) => {
        let left = total;
        const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
    count,
  );
}

// Positions of the particle-coloured pixels on the canvas, as one text to compare.
async function particlePixels(): Promise<{ count: number; print: string }> {
  return page.evaluate(() => {
    const canvas = document.querySelector<HTMLCanvasElement>('#particles canvas')!;
    const { data } = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height);
    const lit: number[] = [];
    for (let index = 0; index < data.length; index += 4) {
      if (
        data[index]! > 180 &&
        data[index + 1]! < 90 &&
        data[index + 2]! < 60 &&
        data[index + 3]! > 100
      )
        lit.push(index / 4);
    }
    return { count: lit.length, print: lit.join(',') };
  });
}

beforeAll(async () => {
  fixture = await startFixtureHost([PAGE]);
  host = fixture.host;
  page = host.mainPage;
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  await page.goto(`${host.bridgeOrigin}/${PAGE}`);
  await until(page, `document.querySelector('#particles canvas')`);
  await page.evaluate(() => document.fonts.ready);
});

afterAll(async () => {
  await fixture?.stop();
});

describe('lyric stage in the browser', () => {
  it('draws particles in the look colour, sized to the stage, and moves them from frame to frame', async () => {
    const sizes = await page.evaluate(() => {
      const canvas = document.querySelector<HTMLCanvasElement>('#particles canvas')!;
      const stage = canvas.parentElement!;
      return {
        bitmap: [canvas.width, canvas.height],
        expected: [stage.clientWidth, stage.clientHeight].map((side) =>
          Math.floor(side * Math.min(2, window.devicePixelRatio)),
        ),
      };
    });
    expect(sizes.bitmap).toEqual(sizes.expected);

    // 72 large squares; overlap and the edges hide some, never most of them.
    const drawn = (pixels: { count: number }) => pixels.count > 72 * 50;
    const first = await eventually(particlePixels, drawn, 'the first particle frame');
    const second = await eventually(
      particlePixels,
      (pixels) => pixels.print !== first.print,
      'a particle frame that moved',
    );
    expect(drawn(second)).toBe(true);
  });

  it('gives a stage with no width a 1 × 1 canvas and no failure', async () => {
    await frames(3);
    const bitmap = await page.evaluate(() => {
      const canvas = document.querySelector<HTMLCanvasElement>('#empty canvas')!;
      return [canvas.width, canvas.height];
    });
    expect(bitmap).toEqual([1, 1]);
    expect(pageErrors).toEqual([]);
  });

  it('holds the particles still while the operator types, and carries on afterwards', async () => {
    const field = page.getByRole('textbox', { name: 'Song title' });
    await field.focus();
    // The loop looks at the focus once a frame; two frames later it holds.
    await frames(2);
    const typing = await particlePixels();
    await field.pressSequentially('Amazing');
    expect((await particlePixels()).print).toBe(typing.print);

    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await eventually(
      particlePixels,
      (pixels) => pixels.print !== typing.print,
      'particles moving after the typing ended',
    );
  });

  it('draws the lines in the look size on a 640-wide fluid stage, the label above them', async () => {
    const drawn = await page.evaluate(() => {
      const stage = document.querySelector<HTMLElement>('#particles [data-slot="lyric-stage"]')!;
      const lines = stage.querySelector<HTMLElement>('.quarn-lyric-lines')!;
      const label = stage.querySelector<HTMLElement>('.quarn-lyric-label')!;
      return {
        stageWidth: stage.getBoundingClientRect().width,
        stageHeight: stage.getBoundingClientRect().height,
        fontSize: getComputedStyle(lines).fontSize,
        family: getComputedStyle(lines).fontFamily,
        outfitLoaded: document.fonts.check('16px "Outfit Variable"'),
        labelBottom: label.getBoundingClientRect().bottom,
        linesTop: lines.getBoundingClientRect().top,
        labelCase: getComputedStyle(label).textTransform,
      };
    });
    expect(drawn.stageWidth).toBe(640);
    expect(drawn.stageHeight).toBe(360);
    expect(drawn.fontSize).toBe('36px');
    expect(drawn.family.startsWith('"Outfit Variable"')).toBe(true);
    expect(drawn.outfitLoaded).toBe(true);
    expect(drawn.labelBottom).toBeLessThanOrEqual(drawn.linesTop);
    expect(drawn.labelCase).toBe('uppercase');
  });

  it('reveals the words one beat after another on the animation clock', async () => {
    // The reveal is CSS only; pausing its animations and setting their clock shows
    // what the audience sees at that moment of the slide.
    const revealedAt = (ms: number) =>
      page.evaluate((time) => {
        const words = [
          ...document.querySelectorAll<HTMLElement>('#particles .quarn-karaoke-crawl'),
        ];
        for (const animation of document.getAnimations()) {
          if ((animation as CSSAnimation).animationName !== 'quarn-karaoke-crawl') continue;
          animation.pause();
          animation.currentTime = time;
        }
        // Percent of each word shown: 100 minus the clip from the right edge.
        return words.map((word) => {
          const clip = /inset\(([^)]*)\)/.exec(getComputedStyle(word).clipPath)?.[1] ?? '';
          const sides = clip.split(/\s+/);
          const right = sides.length === 1 ? sides[0]! : sides[1]!;
          return Math.round(100 - parseFloat(right));
        });
      }, ms);

    expect(await revealedAt(0)).toEqual([0, 0, 0, 0, 0, 0]);
    // 90 beats a minute: a word every 666.67 ms; the third starts at 1333.33 ms.
    expect(await revealedAt(1400)).toEqual([100, 100, 10, 0, 0, 0]);
    expect(await revealedAt(60000)).toEqual([100, 100, 100, 100, 100, 100]);
  });

  it('scales a line too long for its stage down until it fits, and leaves the short slide at full size', async () => {
    const fit = await page.evaluate(() => {
      const measure = (id: string) => {
        const stage = document.querySelector<HTMLElement>(`#${id} [data-slot="lyric-stage"]`)!;
        const block = stage.querySelector<HTMLElement>('[data-slot="lyric-block"]')!;
        return {
          transform: block.style.transform,
          blockWidth: block.getBoundingClientRect().width,
          stageWidth: stage.getBoundingClientRect().width,
        };
      };
      return { long: measure('long'), short: measure('particles') };
    });
    expect(fit.long.transform).toMatch(/^scale\(0\.\d+\)$/);
    expect(fit.long.blockWidth).toBeLessThanOrEqual(fit.long.stageWidth + 0.5);
    expect(fit.long.blockWidth).toBeGreaterThan(fit.long.stageWidth * 0.95);
    expect(fit.short.transform).toBe('');
  });

  it('moves the decorations of the stage that fills its window, on one canvas, and of no other, nor with reduced motion', async () => {
    const picture = (id: string) => page.locator(`#${id}`).screenshot();
    const decorations = (id: string) =>
      page.evaluate(
        (selector) => document.querySelector(selector)!.className,
        `#${id} [data-slot="stage-effects"]`,
      );
    expect(await decorations('moving')).toBe('quarn-fx quarn-fx-navy quarn-fx-moving');
    expect(await page.locator('#moving canvas.quarn-fx-canvas').count()).toBe(1);
    expect(await decorations('long')).toBe('quarn-fx quarn-fx-navy quarn-fx-still');
    expect(await page.locator('#long canvas').count()).toBe(0);

    const moving = await picture('moving');
    const still = await picture('long');
    await eventually(
      () => picture('moving'),
      (later) => !later.equals(moving),
      'the filling stage drawn with its decorations moved',
    );
    expect((await picture('long')).equals(still)).toBe(true);

    await page.emulateMedia({ reducedMotion: 'reduce' });
    try {
      await until(page, `!document.querySelector('#moving canvas')`);
      expect(await decorations('moving')).toBe('quarn-fx quarn-fx-navy quarn-fx-still');
      const standing = await picture('moving');
      await frames(30);
      expect((await picture('moving')).equals(standing)).toBe(true);
    } finally {
      await page.emulateMedia({ reducedMotion: 'no-preference' });
    }
  });

  it('fades a slide in on the stages, and not on a run deck card', async () => {
    const entries = (id: string) =>
      page.evaluate(
        (selector) =>
          document
            .querySelector(selector)!
            .getAnimations()
            .map((animation) => (animation as CSSAnimation).animationName),
        `#${id} .quarn-lyric-inner`,
      );
    expect(await entries('moving')).toEqual(['quarn-lyric-fade']);
    expect(await entries('long')).toEqual(['quarn-lyric-fade']);
    expect(await entries('card')).toEqual([]);
  });

  it('stops asking for animation frames once the stages are gone', async () => {
    const requests = () => page.evaluate(() => window.frameRequests);
    // The test's own frames are counted too: one request each.
    const before = await requests();
    await frames(2);
    expect(await requests()).toBeGreaterThan(before + 2);

    await page.getByRole('button', { name: 'Remove stages' }).click();
    await until(page, `!document.querySelector('canvas')`);
    await frames(2);
    const after = await requests();
    await frames(10);
    expect(await requests()).toBe(after + 10);
  });
});
