import { useCallback, useState } from 'react';
import { CommandPalette } from './command-palette';
import { useCommandPaletteHotkey } from './use-command-palette-hotkey';

/** The palette as the app shell carries it: closed until its hotkey. */
export function ShellCommandPalette() {
  const [open, setOpen] = useState(false);
  useCommandPaletteHotkey(useCallback(() => setOpen(true), []));
  return <CommandPalette open={open} onClose={() => setOpen(false)} />;
}
