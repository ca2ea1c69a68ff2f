// The routes /app/themes/new and /app/themes/$themeId: loads the theme and
// carries out the editor's save, save as copy and duplicate.
import { Link, useNavigate } from '@tanstack/react-router';
import { ArrowLeftIcon } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useRepositories } from '../../repositories';
import { LoadingList, showActionError } from '../../../core/kit';
import { createRequestGuard } from '../../shared/request-guard';
import { themeLookFromRecord } from '../look-reader';
import type { ThemeLook, ThemeRecord } from '../theme-look';
import { ThemeEditor } from './theme-editor';
import {
  saveAsCopyTitle,
  themeEntry,
  themeInputFromLook,
  type ThemeEntry,
} from './theme-editor-state';

const SAVE_FAILED = 'Could not save theme.';
const COPY_FAILED = 'Something went wrong. Try again.';

export function ThemeEditorPage({ themeId }: { themeId?: string }) {
  // A new mount per theme: nothing of one theme's edit carries over to the next.
  return <ThemeEditorScreen key={themeId ?? 'new'} themeId={themeId} />;
}

function ThemeEditorScreen({ themeId }: { themeId?: string }) {
  const { themes } = useRepositories();
  const navigate = useNavigate();
  const [theme, setTheme] = useState<ThemeEntry | null>(null);
  const [loading, setLoading] = useState(themeId !== undefined);
  const [pending, setPending] = useState(false);
  const [error, setError] = useState('');
  const [guard] = useState(createRequestGuard);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    if (themeId !== undefined) {
      const ticket = guard.begin();
      // A theme that cannot be read opens as a new one.
      themes
        .get(themeId)
        .then(
          (record) => ticket.isCurrent() && setTheme(record === null ? null : themeEntry(record)),
          () => ticket.isCurrent() && setTheme(null),
        )
        .finally(() => {
          if (mounted.current) setLoading(false);
        });
    }
    return () => {
      mounted.current = false;
      guard.bump();
    };
  }, [guard, themeId, themes]);

  async function attempt(
    work: () => Promise<ThemeRecord>,
    failure: string,
  ): Promise<ThemeRecord | null> {
    guard.bump();
    setPending(true);
    setError('');
    try {
      return await work();
    } catch {
      if (mounted.current) setError(failure);
      showActionError(failure);
      return null;
    } finally {
      if (mounted.current) setPending(false);
    }
  }

  const onSave = (title: string, look: ThemeLook) =>
    attempt(async () => {
      const input = themeInputFromLook(title, look);
      if (themeId === undefined || theme === null) return themes.create(input);
      const updated = await themes.update(theme.id, input);
      if (mounted.current) setTheme(themeEntry(updated));
      return updated;
    }, SAVE_FAILED);

  const onSaveAsCopy = (title: string, look: ThemeLook) =>
    attempt(
      () => themes.create(themeInputFromLook(saveAsCopyTitle(title, theme?.title ?? null), look)),
      COPY_FAILED,
    );

  // The stored theme is copied; edits not yet saved stay behind.
  const onDuplicate = () =>
    theme === null
      ? Promise.resolve(null)
      : attempt(
          () =>
            themes.create(themeInputFromLook(`${theme.title} copy`, themeLookFromRecord(theme))),
          COPY_FAILED,
        );

  const onOpen = (id: string) => {
    void navigate({ to: '/app/themes/$themeId', params: { themeId: id } });
  };

  return (
    <section data-screen="ThemeEditorPage" className="flex h-full min-h-0 flex-col">
      <h1 className="sr-only">{themeId === undefined ? 'New theme' : 'Edit theme'}</h1>
      <div className="px-4 pt-3 pb-1">
        <Link
          to="/app/themes"
          className="inline-flex items-center gap-1 text-xs text-muted-foreground hover:text-foreground"
        >
          <ArrowLeftIcon aria-hidden className="size-3.5" />
          Back to themes
        </Link>
      </div>
      {loading ? (
        <LoadingList label="Loading theme" className="p-6" />
      ) : (
        <ThemeEditor
          theme={theme}
          pending={pending}
          error={error}
          onSave={onSave}
          onSaveAsCopy={onSaveAsCopy}
          onDuplicate={onDuplicate}
          onOpen={onOpen}
        />
      )}
    </section>
  );
}
