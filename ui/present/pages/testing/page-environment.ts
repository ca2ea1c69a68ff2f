// What jsdom lacks for the stage pages: system preferences, a 2D canvas and media playback. The drawing
// itself is checked in the browser tests.
import { vi } from 'vitest';
import { PRESENT_CHANNEL_NAME } from '../../channel/present-limits';

export function prepareStageEnvironment(): void {
  window.matchMedia = (query: string) =>
    ({
      matches: false,
      media: query,
      addEventListener: () => {},
      removeEventListener: () => {},
    }) as unknown as MediaQueryList;
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
  // jsdom plays no media; the players' pauses have nothing to stop.
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {});
}

/** The run deck's end of the broadcast channel, as a test drives it. */
export function openDeckChannel() {
  const channel = new BroadcastChannel(PRESENT_CHANNEL_NAME);
  return {
    post: (message: unknown) => channel.postMessage(message),
    close: () => channel.close(),
  };
}
