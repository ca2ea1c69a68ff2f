// Ctrl+K or Cmd+K anywhere in the shell, and the OS-global shortcut of the
// action command_palette, open the palette.
import { useEffect, useLayoutEffect, useRef } from 'react';
import { GLOBAL_HOTKEY_EVENT, type GlobalHotkeyDetail } from '../../core/hotkeys';

// Typing a "k" with a modifier inside a field belongs to the field.
function fromTextEntry(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  const tag = target.tagName.toLowerCase();
  return tag === 'input' || tag === 'textarea' || tag === 'select';
}

export function useCommandPaletteHotkey(openPalette: () => void): void {
  const latest = useRef(openPalette);
  useEffect(() => {
    latest.current = openPalette;
  });

  // Attached in the commit that draws the shell, not after the next paint: a
  // Ctrl+K pressed as soon as the screen shows must not fall into the gap.
  useLayoutEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey)) return;
      if (event.key.toLowerCase() !== 'k') return;
      if (fromTextEntry(event.target)) return;
      event.preventDefault();
      latest.current();
    };
    const onGlobalHotkey = (event: Event) => {
      const detail = (event as CustomEvent<GlobalHotkeyDetail | null>).detail;
      if (detail?.action === 'command_palette') latest.current();
    };
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener(GLOBAL_HOTKEY_EVENT, onGlobalHotkey);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener(GLOBAL_HOTKEY_EVENT, onGlobalHotkey);
    };
  }, []);
}
