// The route /app/themes: every theme as a card with a stage preview.
import { Link, useNavigate } from '@tanstack/react-router';
import { PaletteIcon, PlusIcon } from 'lucide-react';
import { useRepositories } from '../../repositories';
import { Button } from '../../../core/kit';
import { LibraryHeader } from '../../shared/library-header';
import { ThemeCard } from './theme-card';
import { useThemeList } from './use-theme-list';

export function ThemesPage() {
  const { themes } = useRepositories();
  const list = useThemeList(themes);
  const navigate = useNavigate();

  return (
    <section data-screen="ThemesPage" className="flex flex-col gap-6 p-6">
      <LibraryHeader
        title="Themes"
        description="Looks for lyrics and slides across your programs."
        action={
          <Button asChild>
            <Link to="/app/themes/new">
              <PlusIcon aria-hidden />
              New theme
            </Link>
          </Button>
        }
      />
      {list.loading ? (
        <p role="status" className="text-sm text-muted-foreground">
          Loading themes…
        </p>
      ) : list.themes.length === 0 ? (
        <div className="flex flex-col items-center gap-3 rounded-lg border border-dashed p-10 text-center">
          <PaletteIcon aria-hidden className="size-8 text-muted-foreground" />
          <h2 className="font-medium">No themes</h2>
          <p className="text-sm text-muted-foreground">Create a look for your lyrics and slides.</p>
          <Button onClick={() => void navigate({ to: '/app/themes/new' })}>New theme</Button>
        </div>
      ) : (
        <ul aria-label="Themes" className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3">
          {list.themes.map((theme) => (
            <ThemeCard key={theme.id} theme={theme} />
          ))}
        </ul>
      )}
    </section>
  );
}
