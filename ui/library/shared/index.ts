// Pieces every library page (songs, media, slide decks) is built from.
export { LibraryHeader } from './library-header';
export { LibraryRowActions } from './library-row-actions';
export {
  LIBRARY_SECTIONS,
  LibrarySectionTabs,
  type LibrarySectionKey,
} from './library-section-tabs';
export { LibrarySortMenu, type LibrarySortOption } from './library-sort-menu';
export { createRequestGuard, type RequestGuard, type RequestTicket } from './request-guard';
