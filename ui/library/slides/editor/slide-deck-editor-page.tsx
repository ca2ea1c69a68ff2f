// The route /app/slides/$deckId: loads the deck, then shows the editor under
// a link back to the slides library or to the program it was opened from.
import { Link, useParams, useSearch } from '@tanstack/react-router';
import { useEffect, useState } from 'react';
import { useRepositories } from '../../repositories';
import { Button, LoadingList } from '../../../core/kit';
import type { SlideScene } from '../scene-types';
import { SLIDES_UNREADABLE } from '../slide-deck-repository';
import type { LoadedSlideDeck } from '../slide-functions';
import { withSlideImageSources } from '../slide-image-store';
import { draftScenesToRestore, loadSlideDraft } from './slide-draft';
import { useSlideFunctions } from '../use-slide-functions';
import { SlideDeckEditor } from './slide-deck-editor';

const PROGRAM_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

/** The `program` query parameter when it names a program, else null. */
export function programOfSearch(search: unknown): string | null {
  if (typeof search !== 'object' || search === null) return null;
  const value = (search as Record<string, unknown>).program;
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return PROGRAM_ID.test(trimmed) ? trimmed : null;
}

export function SlideDeckEditorPage() {
  const { deckId } = useParams({ strict: false });
  const search: unknown = useSearch({ strict: false });
  const programId = programOfSearch(search);
  const functions = useSlideFunctions();
  const { slideImages } = useRepositories();
  const [loaded, setLoaded] = useState<
    (LoadedSlideDeck & { draftScenes: SlideScene[] | null }) | null
  >(null);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    let cancelled = false;
    const load = async () => {
      const answer = await functions.loadSlideDeckFn({ data: { deckId } });
      // A draft newer than the stored deck holds unsaved work; an older one never wins.
      const fromDraft = draftScenesToRestore(loadSlideDraft(answer.deck.id), answer.deck.updatedAt);
      const draftScenes =
        fromDraft === null
          ? null
          : await withSlideImageSources(fromDraft, (path) => slideImages.src(path));
      return { ...answer, draftScenes };
    };
    load().then(
      (answer) => {
        if (!cancelled) setLoaded(answer);
      },
      (thrown: unknown) => {
        if (cancelled) return;
        // A deck that is there but unreadable says so; anything else is "not found".
        const unreadable = thrown instanceof Error && thrown.message === SLIDES_UNREADABLE;
        setFailure(unreadable ? SLIDES_UNREADABLE : 'Slides not found.');
      },
    );
    return () => {
      cancelled = true;
    };
  }, [deckId, functions, slideImages]);

  const backLink =
    programId === null
      ? { to: '/app/slides', label: 'Back to slides' }
      : { to: `/app/programs/${programId}`, label: 'Back to program' };
  if (failure !== null)
    return (
      <div data-screen="SlideDeckEditorPage" className="flex flex-col items-center gap-3 p-10">
        <p role="alert" className="max-w-prose text-center">
          {failure}
        </p>
        <div className="flex gap-2">
          <Button variant="outline" asChild>
            <Link to={backLink.to}>{backLink.label}</Link>
          </Button>
          {failure === SLIDES_UNREADABLE ? null : (
            <Button variant="outline" onClick={() => window.location.reload()}>
              Retry
            </Button>
          )}
        </div>
      </div>
    );
  if (loaded === null)
    return (
      <div data-screen="SlideDeckEditorPage" className="w-full p-6">
        <LoadingList label="Loading slides" />
      </div>
    );
  return (
    <SlideDeckEditor
      key={loaded.deck.id}
      deck={loaded.deck}
      themes={loaded.themes}
      workspaceId={loaded.workspaceId}
      functions={functions}
      images={slideImages}
      backLink={backLink}
      draftScenes={loaded.draftScenes}
    />
  );
}
