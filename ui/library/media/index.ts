export { createImportedRows } from './import-media-list';
export { MediaCard } from './media-card';
export { MediaKindGlyph } from './media-kind-glyph';
export * from './media-model';
export { MediaPage } from './media-page';
export { useMediaDrops } from './use-media-drops';
export { useMediaLibrary, type MediaLibrary } from './use-media-library';
export * from './add-media-button';
