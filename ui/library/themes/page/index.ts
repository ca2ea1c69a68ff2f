export { ThemesPage } from './themes-page';
export { ThemeEditorPage } from './theme-editor-page';
export { ThemeEditor, type ThemeEditorOperations, type ThemeEditorProps } from './theme-editor';
export {
  LOOK_CONTROL_SECTIONS,
  ThemeLookControls,
  type LookControlSection,
} from './theme-look-controls';
export * from './theme-editor-state';
