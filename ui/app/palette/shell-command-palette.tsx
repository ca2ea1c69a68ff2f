import { useCallback, useMemo, useState } from 'react';
import { useRepositories } from '../../live/repositories';
import { CommandPalette } from './command-palette';
import { indexedSongSearch } from './use-song-hits';
import { useCommandPaletteHotkey } from './use-command-palette-hotkey';

/** The palette as the app shell carries it: closed until its hotkey. */
export function ShellCommandPalette() {
  const [open, setOpen] = useState(false);
  const { songs } = useRepositories();
  const searchSongs = useMemo(() => indexedSongSearch(songs), [songs]);
  useCommandPaletteHotkey(useCallback(() => setOpen(true), []));
  return <CommandPalette open={open} onClose={() => setOpen(false)} searchSongs={searchSongs} />;
}
