// Reading and writing combination texts ("Ctrl+Shift+K") and turning them
// into the accelerator texts the host's global-shortcut service takes.
import type { HotkeyAction, HotkeyMap } from './hotkeys';

const MODIFIER_NAMES = new Set(['ctrl', 'control', 'cmd', 'command', 'meta', 'alt', 'shift']);

// The parts of a combination. The parts are joined by "+", so the "+" key
// itself shows as an empty last part ("Ctrl++"); it is read back as "+".
export function splitCombination(combination: string): string[] {
  if (combination === '') return [];
  const parts = combination.split('+');
  if (parts.length >= 2 && parts.at(-1) === '' && parts.at(-2) === '') {
    parts.splice(-2, 2, '+');
  }
  return parts;
}

export function hasModifierKey(combination: string): boolean {
  return splitCombination(combination).some((part) =>
    MODIFIER_NAMES.has(part.trim().toLowerCase()),
  );
}

const ARROWS = new Map([
  ['ArrowLeft', 'Left'],
  ['ArrowRight', 'Right'],
  ['ArrowUp', 'Up'],
  ['ArrowDown', 'Down'],
]);

function acceleratorPart(raw: string): string {
  const part = raw.trim();
  switch (part.toLowerCase()) {
    case 'ctrl':
    case 'control':
      return 'Control';
    case 'cmd':
    case 'command':
    case 'meta':
      return 'Command';
    case 'alt':
      return 'Alt';
    case 'shift':
      return 'Shift';
  }
  if (part === '+') return 'Plus';
  const arrow = ARROWS.get(part);
  if (arrow !== undefined) return arrow;
  if ([...part].length === 1) return part.toUpperCase();
  return part;
}

// "Ctrl+K" → "Control+K", "Shift+ArrowRight" → "Shift+Right".
export function toAccelerator(combination: string): string {
  return splitCombination(combination).map(acceleratorPart).join('+');
}

// Accelerator → action for every binding with a modifier, in map order; when
// two actions share one accelerator the later one has it.
export function buildShortcutMap(map: HotkeyMap): Map<string, HotkeyAction> {
  const shortcuts = new Map<string, HotkeyAction>();
  for (const [action, combination] of Object.entries(map) as [HotkeyAction, string][]) {
    if (!hasModifierKey(combination)) continue;
    const accelerator = toAccelerator(combination);
    shortcuts.delete(accelerator);
    shortcuts.set(accelerator, action);
  }
  return shortcuts;
}
