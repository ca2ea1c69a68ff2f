// The run deck's full-window scripture screen. It finds a passage (book tiles, a typed
// reference or a phrase search), previews it and hands it to the deck; it stores nothing in
// the database, only the operator's choices in local storage.
//
// This file holds what the screen's buttons and keys do and its layout. The operator's
// choices and stored lists are in use-mode-choices.ts, the preview that follows the
// typing in use-mode-preview.ts, the window keys in use-mode-window-keys.ts, the stages
// in mode-stage.tsx, the settings bar in mode-settings-bar.tsx and the chapter's verse
// list in use-chapter-verses.ts.

import { useEffect, useState, useSyncExternalStore } from 'react';
import { Button } from '../../../core/kit/button';
import { cn } from '../../../core/kit/cn';
import { Sheet, SheetContent, SheetTitle, SheetTrigger } from '../../../core/kit/sheet';
import type { LookOverride } from '../../look-override/look-override';
import type { ThemeLook, ThemeRecord } from '../../themes/theme-look';
import { withoutBlank, type BibleLive } from '../bible-live';
import { searchBibleTextFn } from '../bible-search-fn';
import type { StepDirection } from '../bible-live-step';
import { formatScriptureReference } from '../reference-format';
import { parseLooseScriptureReference } from '../reference-parse';
import { scripturePrefsOf } from '../scripture-look';
import type { ScripturePassage } from '../scripture-lyrics';
import { prepareBibleTextIndex, type BibleSearchResult } from '../search';
import { BookBrowser, type BrowserPlace } from './book-browser';
import { BIBLE_MODE_SCREEN } from './mode-keys';
import { ModeSettingsBar } from './mode-settings-bar';
import { continuationOf, ModeStage } from './mode-stage';
import { readSplit, storeSplit } from './mode-storage';
import { buildModePassage } from './passage-build';
import { PhraseSearch } from './phrase-search';
import { ReferenceBox } from './reference-box';
import { SidePanel } from './side-panel';
import { SplitSeparator } from './split-pane';
import { useChapterVerses } from './use-chapter-verses';
import { useModeChoices } from './use-mode-choices';
import { useModePreview } from './use-mode-preview';
import { useModeWindowKeys } from './use-mode-window-keys';
import { VerseList } from './verse-list';

export const WIDE_FROM_PX = 768;

export interface BibleModeProps {
  active: boolean;
  look: ThemeLook;
  deckOverride: LookOverride;
  deckThemeId: string | null;
  themes: readonly ThemeRecord[];
  tempo: number;
  live: BibleLive | null;
  preview: BibleLive | null;
  onPreviewChange: (preview: BibleLive | null) => void;
  /** Sends the passage live, off a blackout. */
  onSendLive: (passage: BibleLive) => void;
  /** The live passage shown another way (a display choice, blank, back to books). */
  onUpdateLive: (passage: BibleLive) => void;
  onStepLive: (direction: StepDirection) => void;
  onClearLive: () => void;
  onAddToSetlist: (passage: ScripturePassage) => void;
  addBusy: boolean;
  /** Why the last add to the setlist was refused; shown beside the button. */
  addError?: string;
  onExit: () => void;
  onShortcuts: () => void;
  /** The phrase search; the window's own index unless a caller brings another. */
  search?: (input: unknown) => Promise<BibleSearchResult>;
}

function subscribeResize(onChange: () => void): () => void {
  window.addEventListener('resize', onChange);
  return () => window.removeEventListener('resize', onChange);
}

function useWide(): boolean {
  return useSyncExternalStore(
    subscribeResize,
    () => window.innerWidth >= WIDE_FROM_PX,
    () => true,
  );
}

function withBlankToggled(passage: BibleLive): BibleLive {
  return passage.blank === true ? withoutBlank(passage) : { ...passage, blank: true };
}

export function BibleMode(props: BibleModeProps) {
  const { active, live, preview } = props;
  const search = props.search ?? searchBibleTextFn;
  const ownIndex = props.search === undefined;
  const wide = useWide();
  const chosen = useModeChoices(props);
  const { translation, prefs, choices } = chosen;

  const [referenceText, setReferenceText] = useState('');
  const [searchOn, setSearchOn] = useState(false);
  const [query, setQuery] = useState('');
  const [anchor, setAnchor] = useState<number | null>(null);
  const [place, setPlace] = useState<BrowserPlace>({ step: 'books' });
  const [split, setSplit] = useState(readSplit);
  const [browseOpen, setBrowseOpen] = useState(false);

  // The window's index is built as the mode opens, so a search typed a moment later
  // seldom waits for it.
  useEffect(() => {
    if (active && ownIndex) prepareBibleTextIndex();
  }, [active, ownIndex]);

  const chooseTranslation = (id: string) => {
    chosen.chooseTranslation(id);
    setPlace({ step: 'books' });
  };

  const parsed = parseLooseScriptureReference(referenceText, translation);
  const englishReference = parsed === null ? null : formatScriptureReference(parsed);
  const bookView = !searchOn && referenceText === '';

  useModePreview({
    active,
    reference: englishReference,
    choices,
    prefs,
    live,
    onPreviewChange: props.onPreviewChange,
    onBuilt: (built) => {
      props.onPreviewChange(built);
      chosen.remember(built.reference);
    },
    onLiveChange: props.onUpdateLive,
  });

  const chapterVerses = useChapterVerses(translation, parsed);

  const send = () => {
    if (preview === null) return;
    props.onSendLive(scripturePrefsOf(withoutBlank(preview), prefs));
  };

  const toggleBlank = () => {
    if (live !== null) props.onUpdateLive(withBlankToggled(live));
    else if (preview !== null) props.onPreviewChange(withBlankToggled(preview));
  };

  const backToBooks = () => {
    setReferenceText('');
    setAnchor(null);
    setPlace({ step: 'books' });
    if (live !== null) props.onUpdateLive({ ...live, blank: true });
    if (preview !== null) props.onPreviewChange({ ...preview, blank: true });
  };

  const clearAll = () => {
    if (preview === null && live === null) return;
    props.onPreviewChange(null);
    props.onClearLive();
  };

  const sendVerseNow = async (text: string) => {
    const built = await buildModePassage(text, choices);
    if (built === null) return;
    const passage = scripturePrefsOf(built, prefs);
    setReferenceText(built.reference);
    props.onPreviewChange(passage);
    props.onSendLive(withoutBlank(passage));
  };

  useModeWindowKeys(active, {
    toggleSearch: () => setSearchOn((on) => !on),
    clearAll,
    pickRecentTranslation: (at) => {
      const id = chosen.recentTranslations[at];
      if (id !== undefined) chooseTranslation(id);
    },
    exit: props.onExit,
    send,
    toggleBlank,
    toggleReferenceOnly: () => chosen.setReferenceOnly((on) => !on),
    toggleFavourite: () => {
      if (preview !== null) chosen.toggleFavourite(preview.reference);
    },
    shortcuts: props.onShortcuts,
    backToBooks: referenceText === '' && !searchOn ? backToBooks : null,
  });

  if (!active) return null;

  const stepping = live ?? preview;
  const moreOfVerse = continuationOf(stepping)?.hasMoreOnVerse === true;
  const blankNow = (live ?? preview)?.blank === true;

  const sidePanel = (
    <SidePanel
      {...chosen.sidePanel}
      onTranslation={chooseTranslation}
      onReference={setReferenceText}
    />
  );

  const browse = (
    <div className="flex min-w-0 flex-col gap-3 overflow-auto p-3" data-slot="browse-pane">
      {wide ? sidePanel : null}
      {searchOn ? (
        <PhraseSearch
          query={query}
          translation={translation}
          search={search}
          onQuery={setQuery}
          onPick={(reference) => {
            setReferenceText(reference);
            setSearchOn(false);
          }}
        />
      ) : (
        <ReferenceBox
          value={referenceText}
          translation={translation}
          recentBooks={chosen.recentBooks}
          onChange={(text) => {
            setReferenceText(text);
            if (text === '') setAnchor(null);
          }}
          onPickBook={chosen.pickBook}
        />
      )}
      {referenceText !== '' && !searchOn ? (
        <Button variant="ghost" size="sm" onClick={backToBooks}>
          Back to books
        </Button>
      ) : null}
      {bookView ? (
        <BookBrowser
          translation={translation}
          place={place}
          onPlace={setPlace}
          onPickBook={chosen.pickBook}
          onPickVerse={setReferenceText}
        />
      ) : null}
      {!searchOn && parsed !== null ? (
        <VerseList
          book={parsed.book}
          chapter={parsed.chapter}
          verses={chapterVerses}
          selected={parsed}
          anchor={anchor}
          onSelect={(text, nextAnchor) => {
            setReferenceText(text);
            setAnchor(nextAnchor);
          }}
          onSendNow={(text) => void sendVerseNow(text)}
        />
      ) : null}
    </div>
  );

  const stages = (
    <div
      className={cn('flex flex-col gap-3 p-3', wide && 'h-full min-h-0')}
      data-slot="preview-pane"
    >
      <ModeStage
        label="Preview"
        passage={preview}
        look={chosen.scriptureLook}
        empty="Pick a book or enter a reference"
        fitHeight={wide}
      />
      <ModeStage
        label="Live"
        passage={live}
        look={chosen.scriptureLook}
        empty="Not on screen yet"
        fitHeight={wide}
      />
      <div className="flex shrink-0 gap-2">
        <Button variant="secondary" onClick={() => props.onStepLive('prev')}>
          Prev
        </Button>
        <Button
          variant={moreOfVerse ? 'default' : 'secondary'}
          data-highlighted={moreOfVerse ? 'true' : undefined}
          onClick={() => props.onStepLive('next')}
        >
          Next
        </Button>
      </div>
    </div>
  );

  const settings = (
    <ModeSettingsBar
      look={chosen.lookControls}
      showVerseNumbers={chosen.showVerseNumbers}
      onShowVerseNumbers={chosen.setShowVerseNumbers}
      referenceOnly={chosen.referenceOnly}
      onReferenceOnly={chosen.setReferenceOnly}
      blankNow={blankNow}
      onToggleBlank={toggleBlank}
      preview={preview}
      onSend={send}
      onAddToSetlist={props.onAddToSetlist}
      addBusy={props.addBusy}
      addError={props.addError}
    />
  );

  return (
    <div
      data-screen={BIBLE_MODE_SCREEN}
      className="flex h-full min-h-0 flex-col bg-background text-foreground"
    >
      <header className="flex items-center gap-3 border-b border-white/10 p-2">
        <Button variant="ghost" size="sm" onClick={props.onExit}>
          Setlist
        </Button>
        <h2 className="text-lg font-semibold">Bible</h2>
        <span className="rounded bg-primary/20 px-1.5 text-xs text-primary">Beta</span>
        {!wide ? (
          <Sheet open={browseOpen} onOpenChange={setBrowseOpen}>
            <SheetTrigger asChild>
              <Button variant="outline" size="sm" className="ml-auto">
                Browse
              </Button>
            </SheetTrigger>
            <SheetContent side="top" aria-describedby={undefined} className="gap-0 p-3">
              <SheetTitle className="mb-2 text-sm">Translations &amp; history</SheetTitle>
              {sidePanel}
            </SheetContent>
          </Sheet>
        ) : null}
      </header>
      {wide ? (
        <div className="flex min-h-0 flex-1">
          <div className="min-w-0 overflow-auto" style={{ width: `${100 - split}%` }}>
            {stages}
          </div>
          <SplitSeparator
            percent={split}
            onChange={(next) => {
              setSplit(next);
              storeSplit(next);
            }}
          />
          <div className="flex min-w-0 flex-col" style={{ width: `${split}%` }}>
            {browse}
          </div>
        </div>
      ) : (
        <div className="flex min-h-0 flex-1 flex-col">
          <div className="shrink-0">{stages}</div>
          <div className="min-h-0 flex-1 overflow-auto">{browse}</div>
        </div>
      )}
      {settings}
    </div>
  );
}
