// @vitest-environment jsdom
// The confidence monitor over the real present channel: what stands in its two panes,
// and its clocks on a fake time.
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PROGRAM_ID, songCue } from '../channel/testing/present-fixtures';
import { ConfidenceApp } from './confidence-app';
import { openDeckChannel, prepareStageEnvironment } from './testing/page-environment';

let deck: ReturnType<typeof openDeckChannel>;

const cues = [
  songCue(1, { title: 'First', lyrics: 'First one\n\nFirst two' }),
  songCue(2, { title: 'Second', lyrics: 'Second one\n\nSecond two' }),
];
const state = (fields: Record<string, unknown> = {}) => ({
  type: 'state',
  programId: PROGRAM_ID,
  songIndex: 0,
  slideIndex: 0,
  blackout: false,
  override: null,
  scrollPaused: false,
  ...fields,
});

const pane = (name: string) => screen.getByRole('region', { name });
const slot = (name: string) => document.querySelector(`[data-slot="${name}"]`)?.textContent;

async function send(...messages: unknown[]) {
  for (const message of messages) deck.post(message);
  await act(() => new Promise((resolve) => setTimeout(resolve, 30)));
}

beforeEach(() => {
  prepareStageEnvironment();
  deck = openDeckChannel();
});
afterEach(() => {
  cleanup();
  deck.close();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('ConfidenceApp panes', () => {
  it('waits for the operator deck before any songs list', () => {
    render(<ConfidenceApp />);
    expect(screen.getByRole('main', { name: 'Confidence monitor' })).toBeTruthy();
    expect(pane('Now').textContent).toContain('Waiting for the operator deck');
    expect(slot('now-title')).toBe('No song');
    expect(pane('Next').textContent).toContain('End of setlist');
    expect(slot('next-title')).toBe('Nothing queued');
  });

  it.each([
    ['a later slide of the same song', 0, 0, 'First one', 'First two', 'First · slide 2'],
    ['the first slide of the next song', 0, 1, 'First two', 'Second one', 'Second'],
    [
      'the end on the last slide of the last song',
      1,
      1,
      'Second two',
      'End of setlist',
      'Nothing queued',
    ],
    ['the end past the last slide', 1, 9, 'Second two', 'End of setlist', 'Nothing queued'],
  ])('shows %s as next', async (_case, songIndex, slideIndex, now, next, nextTitle) => {
    render(<ConfidenceApp />);
    await send(
      { type: 'songs', programId: PROGRAM_ID, songs: cues },
      state({ songIndex, slideIndex }),
    );
    expect(pane('Now').textContent).toContain(now);
    expect(pane('Next').textContent).toContain(next);
    expect(slot('next-title')).toBe(nextTitle);
  });

  it('says "Blackout" in place of the slide, keeping the next one in view', async () => {
    render(<ConfidenceApp />);
    await send({ type: 'songs', programId: PROGRAM_ID, songs: cues }, state({ blackout: true }));
    expect(pane('Now').textContent).toContain('Blackout');
    expect(pane('Now').textContent).not.toContain('First one');
    expect(slot('now-title')).toBe('First');
    expect(pane('Next').textContent).toContain('First two');
  });
});

describe('ConfidenceApp clocks', () => {
  it('starts the run timer at the first state and never resets it', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true, now: new Date(2026, 0, 4, 10, 0, 0) });
    render(<ConfidenceApp />);
    expect(slot('run-timer')).toBe('Run 0:00');
    await act(() => vi.advanceTimersByTimeAsync(30_000));
    expect(slot('run-timer')).toBe('Run 0:00');

    // The display refreshes on whole seconds from the page's opening, and the state
    // arrives a few real milliseconds after one: 66 s on, the last refresh was just
    // short of 66 s into the run.
    await send({ type: 'songs', programId: PROGRAM_ID, songs: cues }, state());
    await act(() => vi.advanceTimersByTimeAsync(66_000));
    expect(slot('run-timer')).toBe('Run 1:05');
    expect(slot('time-of-day')).toBe(
      new Date(Date.now()).toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' }),
    );

    await send(state({ slideIndex: 1 }));
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(slot('run-timer')).toBe('Run 1:07');
  });
});
