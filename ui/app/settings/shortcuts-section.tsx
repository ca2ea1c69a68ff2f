import { useEffect, useRef, useState } from 'react';
import {
  HOTKEY_ACTIONS,
  hotkeyLabel,
  loadHotkeys,
  registerGlobalShortcuts,
  resetHotkeys,
  saveHotkeys,
  startHotkeyCapture,
  type HotkeyAction,
  type HotkeyMap,
} from '../../core/hotkeys';
import { Button } from '../../core/kit';
import { SettingsPanel } from './settings-panel';

export const SHORTCUTS_DESCRIPTION =
  'Shortcuts work while Quarn is in the background. Run-deck actions apply when a service is open.';

function reregister(): void {
  registerGlobalShortcuts().catch((failure: unknown) => {
    // The binding is saved and works inside the window; only the OS-wide
    // registration was refused (another program may own the combination).
    console.warn('global shortcut registration failed', failure);
  });
}

export function ShortcutsSection() {
  const [map, setMap] = useState<HotkeyMap>(loadHotkeys);
  // The map as last saved, so a capture's answer is stored before the
  // registration reads it back from storage.
  const saved = useRef<HotkeyMap>(map);
  const [capturing, setCapturing] = useState<HotkeyAction | null>(null);
  const stopCapture = useRef<(() => void) | null>(null);

  const endCapture = () => {
    stopCapture.current?.();
    stopCapture.current = null;
    setCapturing(null);
  };

  // A capture left running would swallow the next page's key presses.
  useEffect(() => () => stopCapture.current?.(), []);

  const capture = (action: HotkeyAction) => {
    stopCapture.current?.();
    setCapturing(action);
    stopCapture.current = startHotkeyCapture((combination) => {
      stopCapture.current = null;
      setCapturing(null);
      if (combination === null) return;
      const next = { ...saved.current, [action]: combination };
      saved.current = next;
      saveHotkeys(next);
      setMap(next);
      reregister();
    });
  };

  const reset = () => {
    endCapture();
    const defaults = resetHotkeys();
    saved.current = defaults;
    setMap(defaults);
    reregister();
  };

  return (
    <SettingsPanel title="Keyboard shortcuts" description={SHORTCUTS_DESCRIPTION}>
      <ul className="flex flex-col gap-2">
        {HOTKEY_ACTIONS.map((action) => (
          <li key={action} className="flex items-center justify-between gap-4">
            <span className="text-sm" id={`hotkey-${action}`}>
              {hotkeyLabel(action)}
            </span>
            <Button
              variant="outline"
              size="sm"
              className="min-w-32 font-mono"
              aria-describedby={`hotkey-${action}`}
              onClick={() => capture(action)}
            >
              {capturing === action ? 'Press keys…' : map[action]}
            </Button>
          </li>
        ))}
      </ul>
      <div>
        <Button variant="outline" onClick={reset}>
          Reset shortcuts to defaults
        </Button>
      </div>
    </SettingsPanel>
  );
}
