export { AppShell, SHELL_COLUMNS_ID } from './app-shell';
export {
  columnStorageKey,
  readColumnLayout,
  writeColumnLayout,
  type ColumnLayout,
} from '../../core/layout/column-storage';
export { LIBRARY_LINKS, LibraryNavigation, type LibraryLink } from './library-links';
export { MobileNavigationDrawer } from './navigation-drawer';
export { ResizableHandle, ResizablePanel, ResizablePanelGroup } from '../../core/layout/resizable';
export { ResizableColumns, type ResizableColumnsProps } from '../../core/layout/resizable-columns';
export { APP_ROUTES, createAppRouter, startAppRouter, type AppRouter } from './routes';
export {
  clampSearchText,
  filterSongs,
  SEARCH_TEXT_MAX_LENGTH,
  type SearchableSong,
} from '../../core/search/song-search';
export { SongSearchField, type SongSearchFieldProps } from '../../core/search/song-search-field';
export {
  openSidebarStorage,
  SIDEBAR_STORAGE_KEY,
  useSidebarCollapsed,
} from './use-sidebar-collapsed';
export { useWideLayout, WIDE_LAYOUT_QUERY } from '../../core/layout/use-wide-layout';
