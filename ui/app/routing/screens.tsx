import type { ReactNode } from 'react';

export { MediaPage } from '../../library/media/media-page';
export { ThemeEditorPage } from '../../library/themes/page/theme-editor-page';
export { ThemesPage } from '../../library/themes/page/themes-page';
export { ProgramsPage } from '../../programs/list/programs-page';
export { ProgramBuilderPage } from '../../programs/builder/program-builder-page';
export { RunDeckPage } from '../../live/run-deck/view/run-deck-page';
export { SongsPage } from '../../library/songs/page/songs-page';
export { DesktopSettingsPage } from '../settings';

// The screens the routes lead to until each one is built. Each shows its
// title and nothing else: no sample rows and no buttons that do nothing.
function Screen({ name, title, children }: { name: string; title: string; children?: ReactNode }) {
  return (
    <section data-screen={name} className="flex flex-col gap-4 p-6">
      <h1 className="font-display text-2xl font-semibold">{title}</h1>
      {children}
    </section>
  );
}

export function SlidesPage() {
  return <Screen name="SlidesPage" title="Slides" />;
}

export function SlideDeckEditorPage() {
  return <Screen name="SlideDeckEditorPage" title="Slide deck" />;
}
