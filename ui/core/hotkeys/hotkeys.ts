// The operator's key bindings: four actions, each bound to one combination
// such as "Ctrl+K" or "ArrowRight", kept per machine in local storage.

export type HotkeyAction = 'command_palette' | 'blackout' | 'next_slide' | 'prev_slide';

export const HOTKEY_ACTIONS: readonly HotkeyAction[] = [
  'command_palette',
  'blackout',
  'next_slide',
  'prev_slide',
];

export type HotkeyMap = Record<HotkeyAction, string>;

export const DEFAULT_HOTKEYS: Readonly<HotkeyMap> = Object.freeze({
  command_palette: 'Ctrl+K',
  blackout: 'B',
  next_slide: 'ArrowRight',
  prev_slide: 'ArrowLeft',
});

export const HOTKEYS_STORAGE_KEY = 'quarn-desktop-hotkeys';

const LABELS: Record<HotkeyAction, string> = {
  command_palette: 'Command palette',
  blackout: 'Blackout (run deck)',
  next_slide: 'Next slide (run deck)',
  prev_slide: 'Previous slide (run deck)',
};

export function hotkeyLabel(action: HotkeyAction): string {
  return LABELS[action];
}

export function isHotkeyAction(value: string): value is HotkeyAction {
  return (HOTKEY_ACTIONS as readonly string[]).includes(value);
}

// The stored text laid over the defaults. Only known actions with a non-blank
// text are taken: anything else in storage (an older program's keys, a value
// edited by hand) must not reach the settings rows or the registration.
export function parseStoredHotkeys(text: string | null): HotkeyMap {
  const map: HotkeyMap = { ...DEFAULT_HOTKEYS };
  if (text === null) return map;
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return map;
  }
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return map;
  for (const [action, combination] of Object.entries(stored as Record<string, unknown>)) {
    if (isHotkeyAction(action) && typeof combination === 'string' && combination.trim() !== '') {
      map[action] = combination;
    }
  }
  return map;
}

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function loadHotkeys(): HotkeyMap {
  let text: string | null = null;
  try {
    text = storage()?.getItem(HOTKEYS_STORAGE_KEY) ?? null;
  } catch {
    // An unreadable storage reads as no stored map.
  }
  return parseStoredHotkeys(text);
}

export function saveHotkeys(map: HotkeyMap): void {
  try {
    storage()?.setItem(HOTKEYS_STORAGE_KEY, JSON.stringify(map));
  } catch {
    // A full or refused storage keeps the binding for this session only; the
    // caller already shows and registers the map it passed.
  }
}

export function resetHotkeys(): HotkeyMap {
  saveHotkeys({ ...DEFAULT_HOTKEYS });
  return { ...DEFAULT_HOTKEYS };
}
