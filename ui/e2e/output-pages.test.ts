// The audience output and confidence pages in real host windows: a deck page publishes
// on the present channel, the output window opened on its shipped page draws the slide,
// blanks in a blackout, and catches up from the stored live state that no message
// announced; the confidence window shows the slide now and the one next.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFixtureHost, type FixtureHost } from './fixture-ui';
import { type RunningHost } from './harness';
import { eventually, inPage, until } from './shell';

const DECK_PAGE = 'e2e/fixtures/present-deck.html';
const PROGRAM_ID = '0b5e6f7a-8c9d-4e1f-a2b3-c4d5e6f7a8b9';
const cueId = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
const cue = (n: number, title: string, lyrics: string) => ({
  id: cueId(n),
  kind: 'song',
  title,
  lyrics,
  slideCount: lyrics.split('\n\n').length,
  themeId: null,
  theme: { background: 'navy' },
  bpm: null,
  tempo: null,
  mediaSlides: [],
  scenes: [],
});
const cues = [
  cue(1, 'Amazing Grace', 'Amazing grace how sweet the sound\n\nThat saved a wretch like me'),
  cue(2, 'Be Thou My Vision', 'Be thou my vision O Lord of my heart'),
];

let fixture: FixtureHost | undefined;
let host: RunningHost;
let deck: Page;
let output: Page;
// A refused grant or a failed poll is written to the output page's console.
const outputErrors: string[] = [];

const deckCall = (body: string, arg: unknown = null) =>
  deck.evaluate(`(async (arg) => { ${body} })(${JSON.stringify(arg)})`);
const area = `document.querySelector('main[aria-label="Projection output"]')`;
const stageText = `(${area}?.querySelector('[data-slot="output-layer"]')?.textContent ?? '')`;

beforeAll(async () => {
  fixture = await startFixtureHost([DECK_PAGE]);
  host = fixture.host;
  deck = host.mainPage;
  await deck.goto(`${host.bridgeOrigin}/${DECK_PAGE}`);
  await until(deck, 'window.__deck !== undefined');
});

afterAll(async () => {
  await fixture?.stop();
});

describe('output page in the real output window', () => {
  it('draws the slide the deck publishes, and blanks in a blackout', async () => {
    await deckCall('window.__deck.update(arg);', {
      programId: PROGRAM_ID,
      cues,
      position: { songIndex: 0, slideIndex: 1 },
    });
    await until(deck, `document.querySelector('main')?.dataset.slide === '1'`);
    await deckCall('await window.__deck.openOutput(arg);', '/output-desktop.html');
    output = await host.waitForPage('/output-desktop.html');
    output.on('console', (message) => {
      if (message.type() === 'error') outputErrors.push(message.text());
    });

    await until(output, `${stageText}.includes('That saved a wretch like me')`);
    expect(await output.title()).toBe('Output');
    expect(await output.evaluate('window.__QUARN_SHELL__.label')).toBe('output');
    expect(await output.evaluate('document.documentElement.className')).toContain('app-green');

    await deckCall('window.__deck.update(arg);', { position: { blackout: true } });
    await until(output, `${area}?.dataset.blackout === 'true'`);
    expect(
      await output.evaluate(`${area}.querySelector('[data-slot="stage-frame"]') === null`),
    ).toBe(true);

    await deckCall('window.__deck.update(arg);', {
      position: { blackout: false, songIndex: 1, slideIndex: 0 },
    });
    await until(output, `${stageText}.includes('Be thou my vision')`);
  });

  it('catches up from the stored live state through its own grants when no message comes', async () => {
    // Written straight into the live row, as another window's publish would leave it;
    // nothing is posted on the channel.
    await inPage(
      deck,
      `const uri = await shell.invoke('db_uri');
       await shell.sqlLoad(uri);
       await shell.sqlExecute(uri,
         'UPDATE present_live SET program_id = $1, song_index = 0, slide_index = 0, blackout = 0, updated_at = $2 WHERE id = 1',
         [arg.programId, new Date().toISOString()]);`,
      { programId: PROGRAM_ID },
    );
    await until(output, `${stageText}.includes('Amazing grace how sweet the sound')`, 5000);
    expect(outputErrors).toEqual([]);
  });
});

describe('confidence page in the real confidence window', () => {
  it('shows the slide now and the next one from the deck', async () => {
    await deckCall('window.__deck.update(arg);', { position: { songIndex: 0, slideIndex: 1 } });
    await deck.evaluate(`(async () => {
      const shell = await import('/assets/quarn-shell.js');
      await shell.createWindow('confidence', { url: '/confidence-desktop.html', title: 'Confidence', width: 1280, height: 720 });
    })()`);
    const confidence = await host.waitForPage('/confidence-desktop.html');
    const pane = (name: string) =>
      `(document.querySelector('section[aria-label="${name}"]')?.textContent ?? '')`;
    await until(confidence, `${pane('Now')}.includes('That saved a wretch like me')`);
    expect(await confidence.title()).toBe('Confidence monitor');
    expect(await confidence.evaluate(pane('Next'))).toContain('Be thou my vision');
    await until(
      confidence,
      `document.querySelector('[data-slot="next-title"]')?.textContent === 'Be Thou My Vision'`,
    );
    expect(
      await confidence.evaluate(`document.querySelector('[data-slot="run-timer"]').textContent`),
    ).toMatch(/^Run \d+:\d\d$/);
  });

  it('fits a four-line slide inside the Now and Next panes', async () => {
    const hymn = [
      'When peace like a river attendeth my way',
      'When sorrows like sea billows roll',
      'Whatever my lot thou hast taught me to say',
      'It is well it is well with my soul',
    ].join('\n');
    await deckCall('window.__deck.update(arg);', {
      cues: [cue(3, 'It Is Well', `[Verse 1]\n${hymn}\n\n[Verse 2]\n${hymn}`)],
      position: { songIndex: 0, slideIndex: 0 },
    });
    const confidence = await host.waitForPage('/confidence-desktop.html');
    const overflowOf = (name: string) => `(() => {
      const pane = document.querySelector('section[aria-label="${name}"] .quarn-confidence-pane');
      const lines = pane?.querySelector('.quarn-lyric-inner');
      if (!pane || !lines || !lines.textContent.includes('It is well')) return null;
      const box = pane.getBoundingClientRect();
      const text = lines.getBoundingClientRect();
      return Math.floor(Math.max(0, box.top - text.top, text.bottom - box.bottom,
        box.left - text.left, text.right - box.right));
    })()`;
    await until(confidence, `${overflowOf('Now')} !== null && ${overflowOf('Next')} !== null`);
    // The fit settles on the panes' real size and fonts: wait until both fit,
    // and show the last overflow when they never do.
    await confidence.evaluate(() => document.fonts.ready);
    const overflow = async () => [
      await confidence.evaluate(overflowOf('Now')),
      await confidence.evaluate(overflowOf('Next')),
    ];
    const fits = (sides: unknown[]) => sides.every((side) => side === 0);
    const settled = await eventually(overflow, fits, 'both panes fitting').catch(overflow);
    expect(settled).toEqual([0, 0]);
  });
});

describe('audience stage at the largest size', () => {
  it('keeps every line and the label inside the safe area, at any window size', async () => {
    const verse = [
      'When peace like a river attendeth my way',
      'When sorrows like sea billows roll',
      'Whatever my lot thou hast taught me to say',
      'It is well it is well with my soul',
    ].join('\n');
    const big = {
      ...cue(4, 'It Is Well', `[Verse 1]\nIt is well\n\n[Verse 2]\n${verse}`),
      theme: { background: 'navy', fontSize: 'xxxl', fontWeight: 'bold', fontFamily: 'syne' },
    };
    await deckCall('window.__deck.update(arg);', {
      cues: [big],
      position: { songIndex: 0, slideIndex: 1, blackout: false },
    });
    // How far the lines or the label reach past the area 5 % in from each edge.
    const outside = `(() => {
      const stage = ${area}?.querySelector('[data-slot="lyric-stage"]');
      const inner = stage?.querySelector('.quarn-lyric-inner');
      if (!stage || !inner || !inner.textContent.includes('Verse 2')) return null;
      const box = stage.getBoundingClientRect();
      const safe = { left: box.left + box.width * 0.05, right: box.right - box.width * 0.05,
        top: box.top + box.height * 0.05, bottom: box.bottom - box.height * 0.05 };
      const text = inner.getBoundingClientRect();
      // Less than a pixel is rounding, not a cut.
      return Math.max(0, Math.ceil(Math.max(safe.top - text.top, text.bottom - safe.bottom,
        safe.left - text.left, text.right - safe.right) - 1));
    })()`;
    await until(output, `${outside} !== null`);
    await output.evaluate(() => document.fonts.ready);
    const settle = () => output.evaluate(outside);
    const fits = (value: unknown) => value === 0;
    for (const size of [
      { width: 640, height: 360 },
      { width: 1920, height: 1080 },
      { width: 1024, height: 768 },
    ]) {
      await output.setViewportSize(size);
      const what = `the slide fitting ${size.width}x${size.height}`;
      const reach = await eventually(settle, fits, what, 5000).catch(settle);
      expect(reach, `${size.width}x${size.height}`).toBe(0);
    }
    // A short slide keeps the look's size: it is never scaled up.
    await deckCall('window.__deck.update(arg);', { position: { songIndex: 0, slideIndex: 0 } });
    await until(output, `${stageText}.includes('Verse 1')`);
    const transform = await output.evaluate(
      `${area}.querySelector('[data-slot="lyric-block"]').style.transform`,
    );
    expect(transform).toBe('');
  });
});
