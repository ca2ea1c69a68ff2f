// The media player in two real windows of the host: the main window's player leads and
// posts its clocks on the present channel, and an audience output window's player follows
// them, over a small WAV file served from the media folder by the bridge. The stored
// sound device names a device this machine does not have, so both play on the default.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { until } from './shell';
import { toneWav } from './tone-wav';

const DECK_PAGE = 'e2e/fixtures/media-player-deck.html';
const OUTPUT_PAGE = 'e2e/fixtures/media-player-output.html';
const CLIP_SECONDS = 40;
// The follower corrects beyond 0.35 s; the two readings are taken a moment apart.
const FOLLOW_SLACK_S = 0.35 + 0.2;

let fixture: FixtureHost | undefined;
let appDataDir = '';
let host: RunningHost;
let deck: Page;
let output: Page;
let clipUrl = '';

interface VideoReading {
  time: number;
  paused: boolean;
  muted: boolean;
  at: number;
}

const reading = (page: Page) =>
  page.evaluate<VideoReading | null>(() => {
    const video = document.querySelector('video');
    return video
      ? { time: video.currentTime, paused: video.paused, muted: video.muted, at: Date.now() }
      : null;
  });

/** How far the output stands from the deck, with the deck's reading carried to the same moment. */
async function drift(): Promise<number> {
  const lead = (await reading(deck))!;
  const follow = (await reading(output))!;
  const elapsed = lead.paused ? 0 : (follow.at - lead.at) / 1000;
  return Math.abs(follow.time - (lead.time + elapsed));
}

async function expectInStep(samples = 5): Promise<void> {
  for (let i = 0; i < samples; i += 1) {
    expect(await drift()).toBeLessThan(FOLLOW_SLACK_S);
    await new Promise((resolve) => setTimeout(resolve, 300));
  }
}

beforeAll(async () => {
  appDataDir = mkdtempSync(join(tmpdir(), 'quarn-e2e-players-'));
  const mediaDir = join(appDataDir, 'Quarn', 'media');
  mkdirSync(mediaDir, { recursive: true });
  const clipPath = join(mediaDir, 'clip.wav');
  writeFileSync(clipPath, toneWav(CLIP_SECONDS));
  fixture = await startFixtureHost([DECK_PAGE, OUTPUT_PAGE], { appDataDir });
  host = fixture.host;
  clipUrl = `${host.bridgeOrigin}/asset/${encodeURIComponent(clipPath)}`;
  deck = host.mainPage;
  await deck.goto(`${host.bridgeOrigin}/${DECK_PAGE}`);
  await until(deck, 'window.__players !== undefined');
  // Every window of the program shares this choice.
  await deck.evaluate(() => localStorage.setItem('quarn-audio-output-device', 'no-such-device'));
});

afterAll(async () => {
  await fixture?.stop();
  if (appDataDir) rmSync(appDataDir, { recursive: true, force: true });
});

describe('media player between the deck and the output', () => {
  it('lists the sound outputs the platform has, without failing when it has none', async () => {
    const devices = await deck.evaluate<string[]>(() => window.__players!.devices());
    expect(devices.every((id) => typeof id === 'string')).toBe(true);
  });

  it('plays the deck’s video by itself, on the default device, and posts its clock', async () => {
    await deck.evaluate((src) => window.__players!.show(src), clipUrl);
    await until(deck, '(document.querySelector("video")?.currentTime ?? 0) > 0.5');
    const lead = (await reading(deck))!;
    expect(lead.paused).toBe(false);
    const sink = await deck.evaluate(() => document.querySelector('video')!.sinkId);
    expect(sink).toBe('');
    await until(deck, 'window.__clocks.length >= 2');
    const last = await deck.evaluate(() => window.__clocks!.at(-1)!);
    expect(last).toMatchObject({ playing: true, muted: false, volume: 1 });
  });

  it('has the output follow within the tolerance, and pause, seek and play with the deck', async () => {
    await deck.evaluate((url) => window.__players!.openOutput(url), `/${OUTPUT_PAGE}`);
    output = await host.waitForPage(`/${OUTPUT_PAGE}`);
    await until(output, 'window.__players !== undefined');
    await output.evaluate((src) => window.__players!.show(src), clipUrl);
    await until(output, 'document.querySelector("video")?.paused === false');
    // No prompt for sound: the output plays the deck's sound as the clock says.
    expect(await output.getByRole('button', { name: 'Enable sound' }).count()).toBe(0);
    await expectInStep();

    await deck.getByRole('button', { name: 'Pause' }).click();
    await until(output, 'document.querySelector("video")?.paused === true', 5_000);
    expect(await drift()).toBeLessThan(FOLLOW_SLACK_S);

    await deck.evaluate(() => {
      document.querySelector('video')!.currentTime = 25;
    });
    await until(output, 'Math.abs(document.querySelector("video").currentTime - 25) < 0.4', 5_000);
    expect((await reading(output))!.paused).toBe(true);

    await deck.getByRole('button', { name: 'Play' }).click();
    await until(output, 'document.querySelector("video")?.paused === false', 5_000);
    await expectInStep();
  });

  it('carries the deck’s output mute, not its preview mute, to the output', async () => {
    await deck.getByRole('button', { name: 'Mute deck' }).click();
    await until(deck, 'document.querySelector("video")?.muted === true');
    await new Promise((resolve) => setTimeout(resolve, 600));
    expect((await reading(output))!.muted).toBe(false);

    await deck.evaluate(() => window.__players!.setOutputMuted(true));
    await until(output, 'document.querySelector("video")?.muted === true', 5_000);
    expect((await reading(output))!.paused).toBe(false);
  });
});
