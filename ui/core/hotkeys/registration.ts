// OS-global shortcuts: every binding with a modifier is registered with the
// host, so it works while another program has the focus; a press becomes the
// page event quarn-desktop-global-hotkey that the app shell and the run deck
// listen to.
import { invoke, isDesktopShell, listen } from '../shell';
import { buildShortcutMap } from './combination';
import { loadHotkeys, type HotkeyAction } from './hotkeys';

export const GLOBAL_HOTKEY_EVENT = 'quarn-desktop-global-hotkey';
// The host's app event for a press or release of a registered shortcut.
export const SHORTCUT_EVENT = 'quarn://global-shortcut';

export interface GlobalHotkeyDetail {
  action: HotkeyAction;
}

export function dispatchGlobalHotkey(action: HotkeyAction): void {
  window.dispatchEvent(
    new CustomEvent<GlobalHotkeyDetail>(GLOBAL_HOTKEY_EVENT, { detail: { action } }),
  );
}

// Accelerator → action of the shortcuts this page has registered so far.
const registered = new Map<string, HotkeyAction>();
let listening: Promise<unknown> | null = null;
let queue: Promise<void> = Promise.resolve();

function onShortcutMessage(payload: unknown, source: string): void {
  // Only the host itself reports presses; another window could emit the same
  // event name through the event plug-in.
  if (source !== '' || typeof payload !== 'object' || payload === null) return;
  const { shortcut, state } = payload as Record<string, unknown>;
  if (state !== 'Pressed' || typeof shortcut !== 'string') return;
  const action = registered.get(shortcut);
  if (action) dispatchGlobalHotkey(action);
}

function listenOnce(): Promise<unknown> {
  listening ??= listen<unknown>(SHORTCUT_EVENT, (event) =>
    onShortcutMessage(event.payload, event.source),
  ).catch((error: unknown) => {
    listening = null;
    throw error;
  });
  return listening;
}

async function registerNow(): Promise<void> {
  const shortcuts = buildShortcutMap(loadHotkeys());
  // Listening first, so a press right after a registration is not missed.
  await listenOnce();
  // Every run starts from nothing: bindings a refused run left behind, or an
  // earlier page of this window registered, never linger.
  registered.clear();
  await invoke('plugin:global-shortcut|unregister_all');
  for (const [accelerator, action] of shortcuts) {
    // A refusal rejects the run here: the accelerators before it stay
    // registered, the ones after it are not tried.
    await invoke('plugin:global-shortcut|register', { shortcut: accelerator });
    registered.set(accelerator, action);
  }
}

// Registers the stored bindings with the host; outside the desktop shell it
// does nothing. Runs are queued one after another, so two callers (the root
// at start and the settings page after a change) never interleave their calls.
// The promise rejects with the host's sentence when a shortcut is refused.
export function registerGlobalShortcuts(): Promise<void> {
  const run = queue.then(() => (isDesktopShell() ? registerNow() : undefined));
  queue = run.catch(() => undefined);
  return run;
}
