// The present channel between real windows of the host: the main window publishes, an
// output window opened later through the window operations hears it on both roads, and
// a hand-made bad message is dropped by the receiver.
import { isDeepStrictEqual } from 'node:util';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cueId, passage, PROGRAM_ID, songCue } from '../present/channel/testing/present-fixtures';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import type { Received } from './fixtures/present-receiver-page';
import { type RunningHost } from './harness';
import { eventually, until } from './shell';

const DECK_PAGE = 'e2e/fixtures/present-deck.html';
const RECEIVER_PAGE = 'e2e/fixtures/present-receiver.html';
const cue = (n: number, fields: Record<string, unknown> = {}) =>
  songCue(n, {
    theme: { background: 'navy' },
    bpm: 96,
    // Stays in the run deck.
    backgroundAudio: { mediaId: cueId(99), volume: 0.4 },
    ...fields,
  });
const bibleLive = passage();
const clock = { playing: true, mediaTime: 42, at: 1_700_000_000_000, muted: false, volume: 1 };
const overlaySet = { rev: 5, hidden: false, programId: PROGRAM_ID, items: [] };

let fixture: FixtureHost | undefined;
let host: RunningHost;
let deck: Page;
let output: Page;

const received = () => output.evaluate<Received[]>(() => window.__received ?? []);
const roads = () => output.evaluate<string[]>(() => window.__roads ?? []);
const clearReceived = () =>
  output.evaluate(() => {
    window.__received!.length = 0;
    window.__roads!.length = 0;
  });
const deckCall = (body: string, arg: unknown = null) =>
  deck.evaluate(`(async (arg) => { ${body} })(${JSON.stringify(arg)})`);

function countBy(values: string[]): Record<string, number> {
  const counts: Record<string, number> = {};
  for (const value of values) counts[value] = (counts[value] ?? 0) + 1;
  return counts;
}
const handlerCounts = async () => countBy((await received()).map(({ handler }) => handler));
const valuesOf = async (handler: string) =>
  (await received()).filter((entry) => entry.handler === handler).map(({ value }) => value);
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Waits until nothing more arrives at the output window for a while. */
async function settle(): Promise<void> {
  const size = () =>
    output.evaluate(() => (window.__received?.length ?? 0) + (window.__roads?.length ?? 0));
  let last = await size();
  for (;;) {
    await pause(400);
    const now = await size();
    if (now === last) return;
    last = now;
  }
}

beforeAll(async () => {
  fixture = await startFixtureHost([DECK_PAGE, RECEIVER_PAGE]);
  host = fixture.host;
  deck = host.mainPage;
  await deck.goto(`${host.bridgeOrigin}/${DECK_PAGE}`);
  await until(deck, 'window.__deck !== undefined');
});

afterAll(async () => {
  await fixture?.stop();
});

describe('present channel between windows', () => {
  it('brings a window opened after the deck up to date on both roads, in answer to its hello', async () => {
    await deckCall(`window.__deck.update(arg);`, {
      programId: PROGRAM_ID,
      cues: [
        cue(1),
        cue(2, { kind: 'image', bpm: '300', mediaSlides: [{ src: '', mime: 'image/jpeg' }] }),
      ],
      bibleLive,
      applied: overlaySet,
      position: { songIndex: 1, slideIndex: 0 },
    });
    await until(deck, `document.querySelector('main')?.dataset.program === '${PROGRAM_ID}'`);
    await deckCall(`window.__deck.postVideo(arg);`, clock);

    await deckCall(`await window.__deck.openOutput(arg);`, `/${RECEIVER_PAGE}`);
    output = await host.waitForPage(`/${RECEIVER_PAGE}`);
    await until(output, 'window.__received?.some((r) => r.handler === "onOverlays")');
    await until(output, 'window.__roads?.includes("event:video")');
    await settle();

    // The hello goes out on both roads, and the deck answers each copy on both roads,
    // but for the overlay set, which rides the broadcast channel alone. (The fixture
    // pages run under React's development checks, which mount every effect twice, so a
    // window says hello more than once here.)
    const hellos = countBy(await deck.evaluate<string[]>(() => window.__hellos ?? []));
    expect(hellos.channel).toBeGreaterThanOrEqual(1);
    expect(hellos.event).toBe(hellos.channel);
    const byRoad = countBy(await roads());
    for (const type of ['songs', 'state', 'bibleLive', 'video', 'overlays']) {
      expect(byRoad[`channel:${type}`], type).toBeGreaterThanOrEqual(1);
    }
    for (const type of ['songs', 'state', 'bibleLive', 'video']) {
      expect(byRoad[`event:${type}`], type).toBeGreaterThanOrEqual(1);
    }
    expect(byRoad['event:overlays']).toBeUndefined();
    // Every copy that arrived passed its check and reached its handler; a state carries
    // the passage too. A copy can be on its road and still on its way to the handler,
    // so both are read again until they agree (or the comparison below shows the gap).
    const handlersFor = (arrived: Record<string, number>) => {
      const road = (type: string) =>
        (arrived[`channel:${type}`] ?? 0) + (arrived[`event:${type}`] ?? 0);
      return {
        onSongs: road('songs'),
        onState: road('state'),
        onBibleLive: road('bibleLive') + road('state'),
        onVideo: road('video'),
        onOverlays: road('overlays'),
      };
    };
    const readBoth = async () => {
      const arrived = countBy(await roads());
      return { expected: handlersFor(arrived), handled: await handlerCounts() };
    };
    const both = await eventually(
      readBoth,
      ({ expected, handled }) => isDeepStrictEqual(handled, expected),
      'every copy on a road reaching its handler',
    ).catch(readBoth);
    expect(both.handled).toEqual(both.expected);

    const songs = (await valuesOf('onSongs')).at(-1) as Record<string, unknown>[];
    expect(songs.map((entry) => [entry.id, entry.kind, entry.bpm])).toEqual([
      [cueId(1), 'song', 96],
      [cueId(2), 'image', 300],
    ]);
    expect(songs[1]!.mediaSlides).toEqual([{ src: '', mime: 'image/jpeg' }]);
    expect(songs[0]).not.toHaveProperty('backgroundAudio');
    expect((await valuesOf('onState')).at(-1)).toMatchObject({
      songIndex: 1,
      slideIndex: 0,
      blackout: false,
      override: { enabled: false },
    });
    expect((await valuesOf('onBibleLive')).at(-1)).toMatchObject({ reference: 'John 3:16' });
    expect((await valuesOf('onVideo')).at(-1)).toEqual(clock);
    expect((await valuesOf('onOverlays')).at(-1)).toMatchObject({
      type: 'overlays',
      rev: 5,
      programId: PROGRAM_ID,
      set: overlaySet,
    });
  });

  it('carries a change of slide on both roads, and nothing else', async () => {
    await clearReceived();
    await deckCall(`window.__deck.update({ position: { slideIndex: 1 } });`);
    await until(output, 'window.__received?.filter((r) => r.handler === "onState").length >= 2');
    await settle();

    expect(countBy(await roads())).toEqual({ 'channel:state': 1, 'event:state': 1 });
    const states = (await valuesOf('onState')) as { slideIndex: number }[];
    expect(states.map((state) => state.slideIndex)).toEqual([1, 1]);
  });

  it('drops hand-made bad messages that did arrive, and takes the next good one', async () => {
    await clearReceived();
    await deckCall(
      `for (const message of arg.bad) window.__deck.raw(message);
       window.__deck.raw(arg.good);`,
      {
        bad: [
          {
            type: 'songs',
            programId: PROGRAM_ID,
            songs: Array.from({ length: 41 }, (_, i) => cue(i + 1)),
          },
          { type: 'songs', programId: PROGRAM_ID, songs: [cue(1), cue(2, { id: 'not-a-uuid' })] },
          {
            type: 'songs',
            programId: PROGRAM_ID,
            songs: [cue(1, { kind: 'image', mediaSlides: [{ src: 'http://192.168.1.9/a.png' }] })],
          },
          { type: 'video', ...clock, volume: 1.01 },
          { type: 'songAudio', ...clock, songIndex: 41 },
          { type: 'bibleLive', programId: PROGRAM_ID, bibleLive: passage({ chapter: 0 }) },
        ],
        good: {
          type: 'state',
          programId: PROGRAM_ID,
          songIndex: 0,
          slideIndex: 7,
          blackout: true,
          override: { themeId: 'theme-navy', theme: { background: 'navy' } },
          scrollPaused: 'yes',
        },
      },
    );
    await until(output, 'window.__received?.filter((r) => r.handler === "onState").length >= 2');
    await settle();

    // Every bad message came over both roads, and none reached a handler.
    expect(countBy(await roads())).toMatchObject({
      'channel:songs': 3,
      'event:songs': 3,
      'channel:video': 1,
      'event:video': 1,
      'channel:songAudio': 1,
      'event:songAudio': 1,
      'channel:bibleLive': 1,
      'event:bibleLive': 1,
    });
    expect(await handlerCounts()).toEqual({ onState: 2 });
    expect((await valuesOf('onState'))[0]).toMatchObject({
      slideIndex: 7,
      blackout: true,
      scrollPaused: false,
      override: { enabled: true, themeId: 'theme-navy', theme: { background: 'navy' } },
    });
  });
});
