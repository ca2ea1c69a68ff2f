export * from './dialog-classes';
export * from './new-song-wizard';
export * from './preview-look';
export * from './song-drafts';
export * from './song-editor';
export * from './song-fields';
export * from './song-functions';
export { AUTOSAVE_DELAY_MS } from './use-autosave';
