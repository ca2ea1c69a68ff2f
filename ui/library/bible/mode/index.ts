export * from './book-tiles';
export * from './mode-storage';
export * from './reference-suggestions';
export * from './verse-range';
export * from './passage-build';
export {
  BibleMode,
  PREVIEW_DELAY_MS,
  TRANSLATION_KEY_WINDOW_MS,
  type BibleModeProps,
} from './bible-mode';
export { splitAfterKey } from './split-pane';
export { toggledChoice, translationTriggerLabel } from './translation-picker';
