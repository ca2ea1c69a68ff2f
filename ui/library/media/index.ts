export { createImportedRows } from './import-media-list';
export { LibraryHeader } from './library-header';
export {
  LIBRARY_SECTIONS,
  LibrarySectionTabs,
  type LibrarySectionKey,
} from './library-section-tabs';
export { MediaCard } from './media-card';
export { MediaKindGlyph } from './media-kind-glyph';
export * from './media-model';
export { MediaPage } from './media-page';
export { createRequestGuard, type RequestGuard, type RequestTicket } from './request-guard';
export { useMediaDrops } from './use-media-drops';
export { useMediaLibrary, type MediaLibrary } from './use-media-library';
