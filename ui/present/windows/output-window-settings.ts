// This machine's choices for the two presentation windows: which monitor each
// opens on and whether it opens full-screen. They live in the web view's local
// storage because they describe the hardware in front of the operator, not the
// library, so they are neither synced nor backed up.

export const OUTPUT_MONITOR_KEY = 'quarn-output-monitor';
export const CONFIDENCE_MONITOR_KEY = 'quarn-confidence-monitor';
export const OUTPUT_FULLSCREEN_KEY = 'quarn-output-fullscreen';
export const CONFIDENCE_FULLSCREEN_KEY = 'quarn-confidence-fullscreen';

// The audience output goes to the first monitor and the stage screen to the
// second, the usual wiring of a laptop plus two screens.
const OUTPUT_MONITOR_DEFAULT = 0;
const CONFIDENCE_MONITOR_DEFAULT = 1;

function readKey(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    // Storage switched off: every choice reads as its default.
    return null;
  }
}

function writeKey(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Storage full or switched off: the window keeps opening with the defaults.
  }
}

// A stored index is kept as written (the monitor list may be longer next time)
// and clamped only when a window opens.
function readIndex(key: string, fallback: number): number {
  const raw = readKey(key)?.trim();
  if (!raw || !/^\d+$/.test(raw)) return fallback;
  const index = Number(raw);
  return Number.isSafeInteger(index) ? index : fallback;
}

function writeIndex(key: string, index: number): void {
  const whole = Number.isFinite(index) ? Math.floor(index) : 0;
  writeKey(key, String(Math.max(0, whole)));
}

// Full-screen is the normal way to run a presentation screen, so only an
// explicit "0" turns it off.
function readFullscreen(key: string): boolean {
  return readKey(key) !== '0';
}

function writeFullscreen(key: string, on: boolean): void {
  writeKey(key, on ? '1' : '0');
}

export const readOutputMonitorIndex = (): number =>
  readIndex(OUTPUT_MONITOR_KEY, OUTPUT_MONITOR_DEFAULT);
export const writeOutputMonitorIndex = (index: number): void =>
  writeIndex(OUTPUT_MONITOR_KEY, index);
export const readConfidenceMonitorIndex = (): number =>
  readIndex(CONFIDENCE_MONITOR_KEY, CONFIDENCE_MONITOR_DEFAULT);
export const writeConfidenceMonitorIndex = (index: number): void =>
  writeIndex(CONFIDENCE_MONITOR_KEY, index);

export const readOutputFullscreen = (): boolean => readFullscreen(OUTPUT_FULLSCREEN_KEY);
export const writeOutputFullscreen = (on: boolean): void =>
  writeFullscreen(OUTPUT_FULLSCREEN_KEY, on);
export const readConfidenceFullscreen = (): boolean => readFullscreen(CONFIDENCE_FULLSCREEN_KEY);
export const writeConfidenceFullscreen = (on: boolean): void =>
  writeFullscreen(CONFIDENCE_FULLSCREEN_KEY, on);
