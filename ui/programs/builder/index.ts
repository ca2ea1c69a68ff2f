// The setlist builder, and the pieces the run deck's setlist panel shares.
export * from './builder-model';
export { EntryTagButton, EntryTagDialog, TAG_LABEL_MAX_LENGTH } from './entry-tag-dialog';
export { EntryTagStripe } from './entry-tag-stripe';
export {
  LibraryAddPanel,
  type LibraryAddPanelProps,
  type LibraryNewActions,
  type LibraryTab,
} from './library-add-panel';
export { ProgramBuilderPage } from './program-builder-page';
export {
  MOVE_CONTROL_ATTRIBUTE,
  SetlistEntryRow,
  type SetlistEntryRowProps,
} from './setlist-entry-row';
export { UNDO_WINDOW_MS, UndoToast } from './undo-toast';
export { TagLegend } from './tag-legend';
