// The route /app/slides: the custom slide decks as cards with a picture of
// each deck's first slide, and the ways to make a new one.
import { Link, useNavigate } from '@tanstack/react-router';
import { LayoutTemplateIcon, PlusIcon, PresentationIcon, UploadIcon } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type FormEvent } from 'react';
import { useRepositories } from '../repositories';
import {
  Button,
  Dialog,
  DialogContent,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  FilePicker,
  Input,
  Label,
  LoadingList,
} from '../../core/kit';
import type { SlideDeckSummary } from './slide-deck-repository';
import { PPTX_ACCEPT } from '../media/add-media-button';
import { EmptyState } from '../shared/empty-state';
import { SceneView } from '../../present/renderers/scene-view';
import { LibraryHeader } from '../shared/library-header';
import { LibrarySectionTabs } from '../shared/library-section-tabs';
import { NewSlideDeckDialog } from './new-slide-deck-dialog';
import { usePptxImport } from './pptx/use-pptx-import';
import type { SlideScene } from './scene-types';
import { withSlideImageSources } from './slide-image-store';

interface DeckCard extends SlideDeckSummary {
  firstScene: SlideScene | null;
}

function messageOf(thrown: unknown, fallback: string): string {
  if (thrown instanceof Error && thrown.message !== '') return thrown.message;
  return typeof thrown === 'string' && thrown !== '' ? thrown : fallback;
}

function slideCountLabel(count: number): string {
  return `${count} ${count === 1 ? 'slide' : 'slides'}`;
}

function DeckCardView({ deck }: { deck: DeckCard }) {
  return (
    <li>
      <Link
        to="/app/slides/$deckId"
        params={{ deckId: deck.id }}
        className="flex flex-col gap-2 rounded-xl border bg-card p-3 hover:border-primary/60"
      >
        <div className="pointer-events-none overflow-hidden rounded-md">
          {deck.firstScene === null ? (
            <div
              data-slot="deck-icon"
              className="flex aspect-video items-center justify-center bg-muted"
            >
              <PresentationIcon aria-hidden className="size-8 text-muted-foreground" />
            </div>
          ) : (
            <SceneView scene={deck.firstScene} />
          )}
        </div>
        <span className="line-clamp-2 font-medium">{deck.title}</span>
        <span className="text-sm text-muted-foreground">{slideCountLabel(deck.slideCount)}</span>
      </Link>
    </li>
  );
}

export function SlidesPage() {
  const repos = useRepositories();
  const { slides, slideImages } = repos;
  const navigate = useNavigate();
  const [decks, setDecks] = useState<DeckCard[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState(false);
  const [creating, setCreating] = useState(false);
  const [templating, setTemplating] = useState(false);
  const [title, setTitle] = useState('');
  const [createError, setCreateError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  // A create makes an earlier load's late answer stale.
  const generation = useRef(0);

  const pictured = useCallback(
    async (deck: SlideDeckSummary): Promise<DeckCard> => {
      const full = await slides.get(deck.id);
      const first = full?.scenes[0];
      if (first === undefined) return { ...deck, firstScene: null };
      const [scene] = await withSlideImageSources([first], (path) => slideImages.src(path));
      return { ...deck, firstScene: scene ?? null };
    },
    [slides, slideImages],
  );

  useEffect(() => {
    const mine = ++generation.current;
    let cancelled = false;
    void (async () => {
      try {
        const listed = await slides.list();
        if (cancelled || mine !== generation.current) return;
        setDecks(listed.map((deck) => ({ ...deck, firstScene: null })));
        setLoading(false);
        for (const deck of listed) {
          const card = await pictured(deck);
          if (cancelled || mine !== generation.current) return;
          setDecks((current) => current.map((entry) => (entry.id === card.id ? card : entry)));
        }
      } catch {
        if (cancelled) return;
        setLoadError(true);
        setLoading(false);
      }
    })();
    return () => {
      cancelled = true;
    };
  }, [slides, pictured]);

  const create = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setCreateError(null);
    try {
      const deck = await slides.create({
        title,
        scenes: [
          {
            id: crypto.randomUUID(),
            background: { type: 'color', color: '#0a0a0a' },
            elements: [],
          },
        ],
      });
      generation.current++;
      const card = await pictured(deck);
      setDecks((current) => [card, ...current.filter((entry) => entry.id !== card.id)]);
      setCreating(false);
      setTitle('');
    } catch (thrown) {
      setCreateError(messageOf(thrown, 'Could not create slides.'));
    } finally {
      setBusy(false);
    }
  };

  const importPptx = usePptxImport();
  const pptxInput = useRef<HTMLInputElement>(null);
  const [importing, setImporting] = useState(false);
  const [importLine, setImportLine] = useState<{ text: string; error: boolean } | null>(null);
  const importFile = async (file: File) => {
    setImporting(true);
    setImportLine(null);
    try {
      const result = await importPptx(file);
      const count = `${result.slideCount} ${result.slideCount === 1 ? 'slide' : 'slides'}`;
      setImportLine({
        text: `“${result.deck.title}” added to Slides (${count}${result.capped ? ', capped at 40' : ''}).`,
        error: false,
      });
      generation.current++;
      const card = await pictured(result.deck);
      setDecks((current) => [card, ...current.filter((entry) => entry.id !== card.id)]);
    } catch (thrown) {
      setImportLine({ text: messageOf(thrown, 'Unable to import slides'), error: true });
    } finally {
      setImporting(false);
    }
  };
  const openCreate = () => {
    setCreateError(null);
    setCreating(true);
  };

  const newButton = (
    <Button onClick={openCreate}>
      <PlusIcon aria-hidden />
      New slides
    </Button>
  );

  return (
    <section data-screen="SlidesPage" className="flex flex-col gap-6 p-6">
      <LibraryHeader
        title="Slides"
        description="Custom slide decks you can add to programs."
        action={
          <>
            <FilePicker
              ref={pptxInput}
              data-slot="pptx-input"
              accept={PPTX_ACCEPT}
              onFile={(file) => void importFile(file)}
            />
            <Button
              variant="outline"
              pending={importing}
              onClick={() => pptxInput.current?.click()}
            >
              <UploadIcon aria-hidden />
              Import PowerPoint
            </Button>
            <Button variant="outline" onClick={() => setTemplating(true)}>
              <LayoutTemplateIcon aria-hidden />
              From a template
            </Button>
            {newButton}
          </>
        }
      />
      <LibrarySectionTabs active="slides" counts={{ slides: loading ? null : decks.length }} />
      {importLine !== null && (
        <p
          role={importLine.error ? 'alert' : 'status'}
          className={importLine.error ? 'text-sm text-red-400' : 'text-sm'}
        >
          {importLine.text}
        </p>
      )}
      {loadError && (
        <p role="alert" className="text-sm text-amber-400">
          Could not load slides.
        </p>
      )}
      {loading ? (
        <LoadingList label="Loading slides" />
      ) : decks.length === 0 ? (
        loadError ? null : (
          <EmptyState
            icon={PresentationIcon}
            title="Create your first slide deck"
            description="Start with a blank slide, then add text and images later."
            actions={newButton}
          />
        )
      ) : (
        <ul
          aria-label="Slide decks"
          className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3"
        >
          {decks.map((deck) => (
            <DeckCardView key={deck.id} deck={deck} />
          ))}
        </ul>
      )}

      <Dialog open={creating} onOpenChange={setCreating}>
        <DialogContent>
          <form onSubmit={(event) => void create(event)} className="flex flex-col gap-4">
            <DialogHeader>
              <DialogTitle>New slides</DialogTitle>
            </DialogHeader>
            <div className="flex flex-col gap-2">
              <Label htmlFor="slides-title">Title</Label>
              <Input
                id="slides-title"
                required
                maxLength={200}
                value={title}
                onChange={(event) => setTitle(event.target.value)}
              />
            </div>
            {createError !== null && (
              <p role="alert" className="text-sm text-red-400">
                {createError}
              </p>
            )}
            <DialogFooter>
              <Button type="submit" pending={busy}>
                Create
              </Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>

      <NewSlideDeckDialog
        open={templating}
        onOpenChange={setTemplating}
        onCreated={(deck) => {
          setTemplating(false);
          void navigate({ to: '/app/slides/$deckId', params: { deckId: deck.id } });
        }}
      />
    </section>
  );
}
