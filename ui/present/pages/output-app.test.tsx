// @vitest-environment jsdom
// The audience output page over the real present channel and a real migrated database:
// what it draws for each message, its blackout, and its catch-up from the stored state
// when no message reaches it.
import {
  act,
  cleanup,
  fireEvent,
  render,
  renderHook,
  screen,
  waitFor,
} from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { createLiveFunctions, type LiveFunctions } from '../../live/operations';
import { textOverlay } from '../../live/present/testing/live-fixtures';
import type { BibleLive } from '../../library/bible/bible-live';
import { usePresentPublisher, type PresentPosition } from '../channel';
import {
  PROGRAM_ID,
  deckCue,
  livePassage,
  passage,
  position,
  songCue,
  videoClock,
} from '../channel/testing/present-fixtures';
import { OutputApp } from './output-app';
import { openDeckChannel, prepareStageEnvironment } from './testing/page-environment';

let t: TestRepositories;
let fns: LiveFunctions;
let deck: ReturnType<typeof openDeckChannel>;

const area = () => screen.getByRole('main', { name: 'Projection output' });
const stageText = () => area().querySelector('[data-slot="output-layer"]')?.textContent ?? null;
const overlayShown = () => area().querySelector('[data-slot="overlay-layer"]') !== null;

const cues = [
  songCue(1, { title: 'First', lyrics: 'First one\n\nFirst two\n\nFirst three' }),
  songCue(2, { title: 'Second', lyrics: 'Second one' }),
];
const overlaySet = (rev: number, text: string) => ({
  rev,
  hidden: false,
  programId: PROGRAM_ID,
  items: [textOverlay(undefined, text)],
});

function state(fields: Record<string, unknown> = {}) {
  return {
    type: 'state',
    programId: PROGRAM_ID,
    songIndex: 0,
    slideIndex: 0,
    blackout: false,
    override: null,
    scrollPaused: false,
    ...fields,
  };
}

/** Sends messages as the run deck would and lets the page take them in. */
async function send(...messages: unknown[]) {
  for (const message of messages) deck.post(message);
  await act(() => new Promise((resolve) => setTimeout(resolve, 30)));
}

function mount() {
  return render(<OutputApp followRead={() => fns.getDesktopOutputFollowFn()} />);
}

beforeEach(() => {
  prepareStageEnvironment();
  t = openTestRepositories();
  fns = createLiveFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
  });
  deck = openDeckChannel();
});

afterEach(() => {
  cleanup();
  deck.close();
  t.close();
  vi.restoreAllMocks();
});

describe('OutputApp from present messages', () => {
  it('draws the current slide, holding indexes inside the cue list', async () => {
    mount();
    await send({ type: 'songs', programId: PROGRAM_ID, songs: cues }, state({ slideIndex: 1 }));
    expect(stageText()).toContain('First two');

    const cases: [Record<string, unknown>, string][] = [
      [{ songIndex: -1, slideIndex: 0 }, 'First one'],
      [{ songIndex: 0, slideIndex: 99 }, 'First three'],
      [{ songIndex: 1, slideIndex: -4 }, 'Second one'],
    ];
    for (const [position, text] of cases) {
      await send(state(position));
      expect(stageText(), JSON.stringify(position)).toContain(text);
    }
  });

  it('blanks everything, overlays included, in a blackout without a passage', async () => {
    mount();
    await send({ type: 'songs', programId: PROGRAM_ID, songs: cues }, state(), {
      type: 'overlays',
      rev: 1,
      hidden: false,
      programId: PROGRAM_ID,
      set: overlaySet(1, 'Welcome'),
    });
    expect(overlayShown()).toBe(true);
    expect(area().textContent).toContain('Welcome');

    await send(state({ blackout: true }));
    expect(area().dataset.blackout).toBe('true');
    expect(area().querySelector('[data-slot="stage-frame"]')).toBeNull();
    expect(area().textContent).not.toContain('Welcome');

    await send(state({ blackout: false }));
    expect(stageText()).toContain('First one');
    expect(area().textContent).toContain('Welcome');
  });

  it("blacks out a live passage and its overlays as the deck's publisher posts them", async () => {
    // The deck's own publisher, so the page hears exactly what the deck sends: every
    // state carries the passage beside the blackout.
    const applied = overlaySet(1, 'Welcome');
    const live = livePassage();
    const deckCues = [deckCue(1)];
    const clocks = { video: { current: null }, songAudio: { current: null } };
    const initial: { at: PresentPosition; bibleLive: BibleLive | null } = {
      at: position(),
      bibleLive: live,
    };
    const publisher = renderHook(
      ({ at, bibleLive }: { at: PresentPosition; bibleLive: BibleLive | null }) =>
        usePresentPublisher(
          PROGRAM_ID,
          at,
          deckCues,
          clocks.video,
          clocks.songAudio,
          bibleLive,
          applied,
        ),
      { initialProps: initial },
    );
    mount();
    await waitFor(() => expect(stageText()).toContain('For God so loved the world'));
    expect(area().textContent).toContain('Welcome');

    const cases: { what: string; blackout: boolean; bibleLive: BibleLive | null }[] = [
      { what: 'blackout over the passage', blackout: true, bibleLive: live },
      { what: 'blackout lifted', blackout: false, bibleLive: live },
      {
        what: 'blackout over the next verse',
        blackout: true,
        bibleLive: livePassage({
          verse: 17,
          verseEnd: 17,
          reference: 'John 3:17',
          lyrics: 'For God sent not',
        }),
      },
      { what: 'blackout over a slide', blackout: true, bibleLive: null },
    ];
    for (const { what, blackout, bibleLive } of cases) {
      publisher.rerender({ at: position({ blackout }), bibleLive });
      await act(() => new Promise((resolve) => setTimeout(resolve, 30)));
      expect(area().dataset.blackout, what).toBe(String(blackout));
      expect(area().querySelector('[data-slot="stage-frame"]') === null, what).toBe(blackout);
      expect(area().textContent?.includes('Welcome'), what).toBe(!blackout);
      expect(stageText()?.includes('For God') ?? false, what).toBe(!blackout);
    }
    publisher.unmount();
  });

  it('keeps the overlays on screen when a new set fails its check', async () => {
    mount();
    await send(state(), { type: 'overlays', set: overlaySet(1, 'Welcome') });
    expect(area().textContent).toContain('Welcome');

    await send(
      { type: 'overlays', set: { ...overlaySet(2, 'Broken'), programId: 'not-a-uuid' } },
      { type: 'overlays', set: { ...overlaySet(3, 'Broken'), items: [{ type: 'nonsense' }] } },
    );
    expect(area().textContent).toContain('Welcome');
    expect(area().textContent).not.toContain('Broken');

    // A set that travels without its envelope is read as it stands.
    await send({ type: 'overlays', ...overlaySet(4, 'Bare') });
    expect(area().textContent).toContain('Bare');
  });

  it('shows a video slide at its start until the deck sends a clock', async () => {
    const play = vi.spyOn(HTMLMediaElement.prototype, 'play').mockResolvedValue(undefined);
    mount();
    const video = songCue(3, {
      kind: 'video',
      title: 'Intro',
      lyrics: '',
      mediaSlides: [{ src: 'http://localhost:17891/media/intro.mp4', mime: 'video/mp4' }],
    });
    await send({ type: 'songs', programId: PROGRAM_ID, songs: [video] }, state());
    const element = area().querySelector('video');
    expect(element).not.toBeNull();
    expect(element!.currentTime).toBe(0);
    expect(play).not.toHaveBeenCalled();

    await send({ type: 'video', ...videoClock({ playing: true, mediaTime: 0, at: Date.now() }) });
    await waitFor(() => expect(play).toHaveBeenCalled());
  });
});

describe('OutputApp following the stored state', () => {
  async function liveProgram(): Promise<string> {
    const { id } = await t.repos.programs.create({ title: 'Sunday', scheduledOn: null });
    return id;
  }
  const publish = (programId: string, fields: Record<string, unknown>) =>
    fns.publishPresentLiveFn({
      programId,
      songIndex: 0,
      slideIndex: 0,
      blackout: false,
      override: null,
      clientId: 'deck-client-1',
      ...fields,
    });

  it('catches up on position and blackout that no message brought', async () => {
    const programId = await liveProgram();
    await publish(programId, { slideIndex: 2 });
    mount();
    await send({ type: 'songs', programId, songs: cues });
    // The first read runs as the page opens.
    await waitFor(() => expect(stageText()).toContain('First three'));

    await publish(programId, { slideIndex: 1 });
    await waitFor(() => expect(stageText()).toContain('First two'), { timeout: 2500 });

    await publish(programId, { slideIndex: 1, blackout: true });
    await waitFor(() => expect(area().dataset.blackout).toBe('true'), { timeout: 2500 });
  });

  it('skips a stored row saved before the last position message was sent, and takes later ones', async () => {
    const programId = await liveProgram();
    await publish(programId, { slideIndex: 0 });
    let reads = 0;
    render(
      <OutputApp
        followRead={() => {
          reads += 1;
          return fns.getDesktopOutputFollowFn();
        }}
      />,
    );
    await send({ type: 'songs', programId, songs: cues });
    await waitFor(() => expect(stageText()).toContain('First one'));

    // The deck's save of one step lands after its message for the next went out.
    await publish(programId, { slideIndex: 1 });
    await act(() => new Promise((resolve) => setTimeout(resolve, 2)));
    await send(state({ slideIndex: 2, madeAt: Date.now() }));
    expect(stageText()).toContain('First three');
    const before = reads;
    await waitFor(() => expect(reads).toBeGreaterThan(before), { timeout: 2500 });
    await act(() => new Promise((resolve) => setTimeout(resolve, 30)));
    expect(stageText()).toContain('First three');

    // A row stored after the message (a phone's step) is taken.
    await publish(programId, { slideIndex: 0 });
    await waitFor(() => expect(stageText()).toContain('First one'), { timeout: 2500 });
  });

  it('skips a position message made before the stored row it shows, and takes later or untimed ones', async () => {
    const programId = await liveProgram();
    // Two quick phone steps: the window reads the second one's row...
    await publish(programId, { slideIndex: 2 });
    mount();
    await send({ type: 'songs', programId, songs: cues });
    await waitFor(() => expect(stageText()).toContain('First three'));
    const rowTime = Date.parse((await fns.getDesktopOutputFollowFn())!.updatedAt);

    // ...then the deck's message for the first one, passage and all, arrives late.
    await send(
      state({ slideIndex: 1, bibleLive: passage({ translation: 'bsb' }), madeAt: rowTime - 5 }),
    );
    expect(stageText()).toContain('First three');

    await send(state({ slideIndex: 0 }));
    expect(stageText()).toContain('First one');
    await send(state({ slideIndex: 1, madeAt: rowTime + 5 }));
    expect(stageText()).toContain('First two');
  });

  it('takes a stored live passage, and lets later messages move on from it', async () => {
    const programId = await liveProgram();
    await publish(programId, { bibleLive: passage({ translation: 'bsb' }) });
    mount();
    await waitFor(() => expect(stageText()).toContain('For God so loved the world'));

    await send(
      { type: 'songs', programId, songs: cues },
      state({ bibleLive: null, slideIndex: 1 }),
    );
    expect(stageText()).toContain('First two');
  });

  it("blacks out a stored live passage when a phone's blackout is stored", async () => {
    const programId = await liveProgram();
    await publish(programId, { bibleLive: passage() });
    mount();
    await waitFor(() => expect(stageText()).toContain('For God so loved the world'));

    // The phone's blackout, as the run deck page stores it: no passage in the request.
    await fns.publishPresentLiveFn({
      programId,
      blackout: true,
      partial: true,
      fromPhone: true,
      clientId: 'lan-clicker',
    });
    await waitFor(() => expect(area().dataset.blackout).toBe('true'), { timeout: 2500 });
    expect(area().textContent).not.toContain('For God');
  });

  it('shows nothing from the store while no program is live, and goes on polling', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    mount();
    await send({ type: 'songs', programId: PROGRAM_ID, songs: cues }, state({ slideIndex: 1 }));
    await act(() => new Promise((resolve) => setTimeout(resolve, 1200)));
    expect(stageText()).toContain('First two');
    expect(log).not.toHaveBeenCalled();

    const programId = await liveProgram();
    await publish(programId, { slideIndex: 2 });
    await waitFor(() => expect(stageText()).toContain('First three'), { timeout: 2500 });
  });
});

describe('OutputApp document and keys', () => {
  it('puts the page in the dark green scheme while mounted', () => {
    const { unmount } = mount();
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    expect(document.documentElement.classList.contains('app-green')).toBe(true);
    unmount();
    expect(document.documentElement.classList.contains('app-green')).toBe(false);
  });

  it('toggles full-screen with "f" outside text fields, and follows the mode for its button', async () => {
    let fullscreen: Element | null = null;
    Object.defineProperty(document, 'fullscreenEnabled', { configurable: true, value: true });
    Object.defineProperty(document, 'fullscreenElement', {
      configurable: true,
      get: () => fullscreen,
    });
    const request = vi.fn(() => {
      fullscreen = document.documentElement;
      document.dispatchEvent(new Event('fullscreenchange'));
      return Promise.resolve();
    });
    document.documentElement.requestFullscreen = request;
    const exit = vi.fn(() => {
      fullscreen = null;
      document.dispatchEvent(new Event('fullscreenchange'));
      return Promise.resolve();
    });
    document.exitFullscreen = exit;

    mount();
    const input = document.createElement('input');
    document.body.append(input);
    try {
      const typed = fireEvent.keyDown(input, { key: 'f' });
      expect(typed).toBe(true);
      expect(request).not.toHaveBeenCalled();

      const suppressed = !fireEvent.keyDown(document.body, { key: 'F' });
      expect(suppressed).toBe(true);
      await waitFor(() => expect(request).toHaveBeenCalledTimes(1));
      const button = await screen.findByRole('button', { name: 'Exit fullscreen' });
      expect(button.getAttribute('aria-pressed')).toBe('true');
      expect(button.title).toBe('Exit fullscreen (F)');

      // Left by other means (the Escape key): the button follows.
      fullscreen = null;
      act(() => void document.dispatchEvent(new Event('fullscreenchange')));
      const enter = screen.getByRole('button', { name: 'Enter fullscreen' });
      expect(enter.textContent).toBe('Fullscreen');
      fireEvent.click(enter);
      await waitFor(() => expect(request).toHaveBeenCalledTimes(2));
    } finally {
      input.remove();
      delete (document as { fullscreenEnabled?: boolean }).fullscreenEnabled;
      delete (document as { fullscreenElement?: Element | null }).fullscreenElement;
    }
  });

  it('has no full-screen button where the document cannot go full-screen', () => {
    mount();
    expect(screen.queryByRole('button', { name: /fullscreen/i })).toBeNull();
  });
});
