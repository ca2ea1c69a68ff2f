// The operator window's hold on the two presentation windows: the audience
// output and the confidence monitor. Each exists only while open; this module
// opens it on the chosen monitor, shows an open one again, closes it, and
// tells the page when one is gone, however it went.
import {
  availableMonitors,
  createWindow,
  getWindowByLabel,
  UNKNOWN_WINDOW_LABEL,
  WINDOW_WAS_CLOSED,
  type CreateWindowOptions,
  type ShellWindow,
} from '../../core/shell';
import { outputPageUrl, type PresentationWindowLabel } from './output-page-url';
import {
  readConfidenceFullscreen,
  readConfidenceMonitorIndex,
  readOutputFullscreen,
  readOutputMonitorIndex,
} from './output-window-settings';
import { displaysFrom, pickMonitor, placementOn, type DisplayInfo } from './placement';

// A plain event on the page's window, without payload: a watched
// presentation window was destroyed.
export const OUTPUT_CLOSED_EVENT = 'quarn-desktop-output-closed';

export const AUDIENCE_OUTPUT_TITLE = 'Audience output';
export const CONFIDENCE_MONITOR_TITLE = 'Confidence monitor';

// Labels that already have a destroyed listener, so reopening a window that
// was only hidden does not stack a second one.
const watched = new Set<string>();

// One open or close at a time per label: a second open pressed while the
// first is still creating the window must find it, not race it to the label.
const pending = new Map<string, Promise<unknown>>();

function oneAtATime<T>(label: string, task: () => Promise<T>): Promise<T> {
  const before = pending.get(label) ?? Promise.resolve();
  const run = before.then(task, task);
  const settled = run.then(
    () => {},
    () => {},
  );
  pending.set(label, settled);
  void settled.then(() => {
    if (pending.get(label) === settled) pending.delete(label);
  });
  return run;
}

function ignoreFailure(call: Promise<unknown>): void {
  call.catch(() => {
    // Full screen is a wish: a window the window manager keeps framed still shows.
  });
}

export function watchOutputWindowClosed(shellWindow: ShellWindow): void {
  const { label } = shellWindow;
  if (watched.has(label)) return;
  watched.add(label);
  let fired = false;
  let stop: (() => Promise<void>) | null = null;
  shellWindow
    .onDestroyed(() => {
      if (fired) return;
      fired = true;
      watched.delete(label);
      // The next window of this label gets a listener of its own.
      if (stop) void stop();
      window.dispatchEvent(new Event(OUTPUT_CLOSED_EVENT));
    })
    .then(
      (unlisten) => {
        stop = unlisten;
        if (fired) void unlisten();
      },
      () => {
        // Not watched after all: the next open tries again.
        if (!fired) watched.delete(label);
      },
    );
}

export function openOutputWindow(
  label: string,
  pageUrl: string,
  monitorIndex: number,
  fullscreen: boolean,
  title: string,
): Promise<void> {
  return oneAtATime(label, async () => {
    const existing = await getWindowByLabel(label);
    if (existing) {
      // Already open: bring it back where it is, even if the stored monitor
      // changed since; that takes effect at its next creation.
      watchOutputWindowClosed(existing);
      await existing.show();
      await existing.setFocus();
      if (fullscreen) {
        try {
          await existing.setFullscreen(true);
        } catch {
          // The window stays as it is.
        }
      }
      return;
    }

    const monitor = pickMonitor(await availableMonitors(), monitorIndex);
    const options: CreateWindowOptions & { resizable: boolean } = {
      url: pageUrl,
      title,
      ...placementOn(monitor),
      resizable: true,
      // A framed window is for an operator who chose a windowed output.
      decorations: !fullscreen,
      fullscreen,
    };
    const created = await createWindow(label, options);
    watchOutputWindowClosed(created);
    // Asked again once the page is on its monitor: some window managers drop
    // the first request while the window is still being mapped.
    if (fullscreen) ignoreFailure(created.setFullscreen(true));
  });
}

function isGoneText(reason: unknown): boolean {
  const text = typeof reason === 'string' ? reason : reason instanceof Error ? reason.message : '';
  return text.includes(WINDOW_WAS_CLOSED) || text.includes(UNKNOWN_WINDOW_LABEL);
}

function closeWindow(label: PresentationWindowLabel): Promise<void> {
  return oneAtATime(label, async () => {
    const existing = await getWindowByLabel(label);
    if (!existing) return;
    try {
      await existing.close();
    } catch (reason) {
      // Closed by hand between the lookup and the call: gone is what we wanted.
      if (!isGoneText(reason)) throw reason;
    }
  });
}

async function isOpen(label: PresentationWindowLabel): Promise<boolean> {
  try {
    const existing = await getWindowByLabel(label);
    return existing ? await existing.isVisible() : false;
  } catch {
    return false;
  }
}

export function openAudienceOutput(): Promise<void> {
  return openOutputWindow(
    'output',
    outputPageUrl('output'),
    readOutputMonitorIndex(),
    readOutputFullscreen(),
    AUDIENCE_OUTPUT_TITLE,
  );
}

export function openConfidenceMonitor(): Promise<void> {
  return openOutputWindow(
    'confidence',
    outputPageUrl('confidence'),
    readConfidenceMonitorIndex(),
    readConfidenceFullscreen(),
    CONFIDENCE_MONITOR_TITLE,
  );
}

export const closeAudienceOutput = (): Promise<void> => closeWindow('output');
export const closeConfidenceMonitor = (): Promise<void> => closeWindow('confidence');
export const isAudienceOutputOpen = (): Promise<boolean> => isOpen('output');
export const isConfidenceMonitorOpen = (): Promise<boolean> => isOpen('confidence');

export async function listDisplays(): Promise<DisplayInfo[]> {
  return displaysFrom(await availableMonitors());
}
