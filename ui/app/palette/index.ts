// The command palette: fixed commands, songs and Bible verses in one list.
export { CommandPalette, type CommandPaletteProps } from './command-palette';
export {
  bibleItems,
  matchingCommands,
  PALETTE_BIBLE_DELAY_MS,
  PALETTE_BIBLE_LIMIT,
  PALETTE_BIBLE_MIN_QUERY,
  PALETTE_BIBLE_TRANSLATION,
  PALETTE_COMMANDS,
  PALETTE_SONG_LIMIT,
  paletteBibleTranslation,
  paletteList,
  songItems,
  type PaletteAction,
  type PaletteItem,
  type PaletteTarget,
} from './palette-items';
export { ShellCommandPalette } from './shell-command-palette';
export { useBibleHits, type BibleSearch } from './use-bible-hits';
export { useCommandPaletteHotkey } from './use-command-palette-hotkey';
