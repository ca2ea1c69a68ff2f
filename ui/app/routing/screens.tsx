// The screens of the route table. The programs list is where every start
// lands, so it is in the page's first script; every other screen is its own
// chunk, fetched from the bridge when its route is first opened, so the first
// script the window parses is no larger than the start needs.
import { lazyRouteComponent } from '@tanstack/react-router';

export { ProgramsPage } from '../../programs/list/programs-page';

export const MediaPage = lazyRouteComponent(
  () => import('../../library/media/media-page'),
  'MediaPage',
);
export const ThemeEditorPage = lazyRouteComponent(
  () => import('../../library/themes/page/theme-editor-page'),
  'ThemeEditorPage',
);
export const ThemesPage = lazyRouteComponent(
  () => import('../../library/themes/page/themes-page'),
  'ThemesPage',
);
export const ProgramBuilderPage = lazyRouteComponent(
  () => import('../../programs/builder/program-builder-page'),
  'ProgramBuilderPage',
);
export const RunDeckPage = lazyRouteComponent(
  () => import('../../live/run-deck/view/run-deck-page'),
  'RunDeckPage',
);
export const SongsPage = lazyRouteComponent(
  () => import('../../library/songs/page/songs-page'),
  'SongsPage',
);
export const SlidesPage = lazyRouteComponent(
  () => import('../../library/slides/slides-page'),
  'SlidesPage',
);
export const SlideDeckEditorPage = lazyRouteComponent(
  () => import('../../library/slides/editor/slide-deck-editor-page'),
  'SlideDeckEditorPage',
);
export const DesktopSettingsPage = lazyRouteComponent(
  () => import('../settings'),
  'DesktopSettingsPage',
);
