// Hotkeys and OS-global shortcuts.
export {
  DEFAULT_HOTKEYS,
  HOTKEY_ACTIONS,
  HOTKEYS_STORAGE_KEY,
  hotkeyLabel,
  isHotkeyAction,
  loadHotkeys,
  parseStoredHotkeys,
  resetHotkeys,
  saveHotkeys,
  type HotkeyAction,
  type HotkeyMap,
} from './hotkeys';
export { captureHotkey, startHotkeyCapture, type KeyPress } from './capture';
export { buildShortcutMap, hasModifierKey, splitCombination, toAccelerator } from './combination';
export {
  dispatchGlobalHotkey,
  GLOBAL_HOTKEY_EVENT,
  registerGlobalShortcuts,
  SHORTCUT_EVENT,
  type GlobalHotkeyDetail,
} from './registration';
