// The run deck's full-window scripture screen. It finds a passage (book tiles, a typed
// reference or a phrase search), previews it and hands it to the deck; it stores nothing in
// the database, only the operator's choices in local storage.

import { useEffect, useEffectEvent, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { Button } from '../../../core/kit/button';
import { cn } from '../../../core/kit/cn';
import { Switch } from '../../../core/kit/switch';
import type { LookOverride } from '../../look-override/look-override';
import { BibleLiveStage } from '../../../present/renderers/bible-live-stage';
import { splitLyricSlides } from '../../lyrics/slide-split';
import type { ThemeLook, ThemeRecord } from '../../themes/theme-look';
import { serializeBibleLive, withoutBlank, type BibleLive } from '../bible-live';
import { searchBibleTextFn } from '../bible-search-fn';
import type { StepDirection } from '../bible-live-step';
import { loadOfflineBibleBook } from '../book-loading';
import { formatScriptureReference } from '../reference-format';
import { parseLooseScriptureReference } from '../reference-parse';
import { scriptureDisplayLines } from '../scripture-fitting';
import { scriptureLookFor, scripturePrefsOf, type ScripturePrefs } from '../scripture-look';
import type { ScripturePassage } from '../scripture-lyrics';
import { scriptureMeasureSpecOfLook } from '../scripture-measure';
import { readScriptureSize, storeScriptureSize, type ScriptureSize } from '../scripture-sizes';
import { prepareBibleTextIndex, type BibleSearchResult } from '../search';
import {
  OFFLINE_BIBLE_TRANSLATIONS,
  defaultBibleTranslation,
  isOfflineTranslation,
} from '../translations';
import { readVerseSplitMode, storeVerseSplitMode, type VerseSplitMode } from '../verse-split-modes';
import { isEditableTarget, listenScreenKeys } from '../../../core/hotkeys/key-holder';
import { BookBrowser, type BrowserPlace } from './book-browser';
import {
  pushHistory,
  pushRecentBook,
  pushRecentTranslation,
  readDualOutput,
  readDualTranslation,
  readFavourites,
  readHistory,
  readRecentBooks,
  readRecentTranslations,
  readSplit,
  readStoredTranslation,
  storeDualOutput,
  storeDualTranslation,
  storeSplit,
  storeTranslation,
  toggleFavourite,
} from './mode-storage';
import { buildModePassage, type ModeBuildChoices } from './passage-build';
import { BIBLE_MODE_SCREEN, bibleModeHasKey, isFindKey } from './mode-keys';
import { PhraseSearch } from './phrase-search';
import { ReferenceBox } from './reference-box';
import { ScriptureLookControls } from './scripture-look-controls';
import { SidePanel } from './side-panel';
import { SplitSeparator } from './split-pane';
import { VerseList, type ChapterVerse } from './verse-list';

export const PREVIEW_DELAY_MS = 200;
export const TRANSLATION_KEY_WINDOW_MS = 900;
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
  onSendLive: (passage: BibleLive) => void;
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

function offlineOtherThan(current: string, count: number): string[] {
  return OFFLINE_BIBLE_TRANSLATIONS.filter((id) => id !== current).slice(0, count);
}

function withBlankToggled(passage: BibleLive): BibleLive {
  return passage.blank === true ? withoutBlank(passage) : { ...passage, blank: true };
}

/** The current slide's continuation: which part of a long verse it shows. */
export function continuationOf(passage: BibleLive | null) {
  if (passage === null) return null;
  const slides = splitLyricSlides(passage.lyrics);
  const slide = slides[Math.min(Math.max(0, passage.slideIndex), slides.length - 1)];
  return scriptureDisplayLines(slide?.lines ?? [], passage.showVerseNumbers === true);
}

function ContinuationBadge({ passage }: { passage: BibleLive | null }) {
  const display = continuationOf(passage);
  if (display === null || display.part === null) return <div className="h-5" />;
  return (
    <div className="flex h-5 gap-2 text-xs text-amber-300" data-slot="continuation">
      {display.hasMoreOnVerse ? <span>More of this verse → Next</span> : null}
      <span>
        Part {display.part.index}/{display.part.total}
      </span>
    </div>
  );
}

function Stage({
  label,
  passage,
  look,
  empty,
  fitHeight,
}: {
  label: string;
  passage: BibleLive | null;
  look: ThemeLook;
  empty: string;
  /** Shrink the 16:9 box to the height left, so both stages and their buttons show. */
  fitHeight: boolean;
}) {
  const box = (
    <div
      className={cn(
        'relative aspect-video overflow-hidden rounded-md bg-black',
        fitHeight ? 'mx-auto w-[min(100cqw,calc(100cqh*16/9))]' : 'w-full',
      )}
    >
      {passage === null ? (
        <p className="absolute inset-0 flex items-center justify-center text-sm text-white/60">
          {empty}
        </p>
      ) : (
        <BibleLiveStage live={passage} look={look} compactReference />
      )}
    </div>
  );
  return (
    <section
      aria-label={label}
      className={cn('flex flex-col gap-1', fitHeight && 'min-h-0 flex-1')}
    >
      <ContinuationBadge passage={passage} />
      <h3 className="text-xs font-semibold uppercase">{label}</h3>
      {fitHeight ? <div className="min-h-0 flex-1 [container-type:size]">{box}</div> : box}
    </section>
  );
}

export function BibleMode(props: BibleModeProps) {
  const { active, live, preview, themes } = props;
  const search = props.search ?? searchBibleTextFn;
  const ownIndex = props.search === undefined;
  const wide = useWide();

  const [translation, setTranslationState] = useState(
    () => readStoredTranslation() ?? defaultBibleTranslation(),
  );
  const [referenceText, setReferenceText] = useState('');
  const [searchOn, setSearchOn] = useState(false);
  const [query, setQuery] = useState('');
  const [anchor, setAnchor] = useState<number | null>(null);
  const [compareOn, setCompareOn] = useState(false);
  const [compareIds, setCompareIds] = useState<string[]>([]);
  const [dualOn, setDualOn] = useState(false);
  const [dualId, setDualId] = useState<string | null>(null);
  const [referenceOnly, setReferenceOnly] = useState(false);
  const [showVerseNumbers, setShowVerseNumbers] = useState(false);
  const [themeId, setThemeId] = useState<string | null>(null);
  const [override, setOverride] = useState<LookOverride>(props.deckOverride);
  const [size, setSize] = useState<ScriptureSize>(readScriptureSize);
  const [mode, setMode] = useState<VerseSplitMode>(readVerseSplitMode);
  const [history, setHistory] = useState<string[]>([]);
  const [favourites, setFavourites] = useState<string[]>([]);
  const [recentBooks, setRecentBooks] = useState<string[]>(readRecentBooks);
  const [recentTranslations, setRecentTranslations] = useState<string[]>(readRecentTranslations);
  const [place, setPlace] = useState<BrowserPlace>({ step: 'books' });
  const [split, setSplit] = useState(readSplit);
  const [browseOpen, setBrowseOpen] = useState(false);

  // Opening: the deck's look is taken each time the mode shows, the stored lists once.
  const [shown, setShown] = useState<'never' | 'showing' | 'closed'>('never');
  if (active && shown !== 'showing') {
    const first = shown === 'never';
    setShown('showing');
    const overrideTheme = props.deckOverride.enabled ? props.deckOverride.themeId : null;
    setThemeId(overrideTheme ?? props.deckThemeId);
    setOverride(props.deckOverride);
    setSize(readScriptureSize());
    setMode(readVerseSplitMode());
    setDualOn(readDualOutput());
    let current = translation;
    if (first) {
      setHistory(readHistory());
      setFavourites(readFavourites());
      const stored = readStoredTranslation();
      if (stored !== null) {
        current = stored;
        setTranslationState(stored);
        setRecentTranslations(pushRecentTranslation(stored));
      }
    }
    setDualId(readDualTranslation() ?? offlineOtherThan(current, 1)[0] ?? null);
  } else if (!active && shown === 'showing') {
    setShown('closed');
  }

  // The window's index is built as the mode opens, so a search typed a moment later
  // seldom waits for it.
  useEffect(() => {
    if (active && ownIndex) prepareBibleTextIndex();
  }, [active, ownIndex]);

  const chooseTranslation = (id: string) => {
    const offered = isOfflineTranslation(id) ? id : defaultBibleTranslation();
    setTranslationState(offered);
    storeTranslation(offered);
    setRecentTranslations(pushRecentTranslation(offered));
    setPlace({ step: 'books' });
  };

  const pickBook = (slug: string) => setRecentBooks(pushRecentBook(slug));

  const scriptureLook = useMemo(
    () => scriptureLookFor(themeId, themes, props.look, override),
    [themeId, themes, props.look, override],
  );
  const prefs: ScripturePrefs = useMemo(
    () => ({ themeId, look: scriptureLook, scriptureSize: size, verseSplitMode: mode }),
    [themeId, scriptureLook, size, mode],
  );
  const parsed = parseLooseScriptureReference(referenceText, translation);
  const englishReference = parsed === null ? null : formatScriptureReference(parsed);
  const bookView = !searchOn && referenceText === '';

  const choices: ModeBuildChoices = useMemo(
    () => ({
      translation,
      referenceOnly,
      showVerseNumbers,
      size,
      mode,
      measureSpec: scriptureMeasureSpecOfLook(scriptureLook, size),
      dualTranslation: dualOn ? dualId : null,
      compare: compareOn && !dualOn ? compareIds : [],
    }),
    [
      translation,
      referenceOnly,
      showVerseNumbers,
      size,
      mode,
      scriptureLook,
      dualOn,
      dualId,
      compareOn,
      compareIds,
    ],
  );
  // The look is part of the key: a new theme with the same fonts still makes a new preview.
  const choicesKey = JSON.stringify([choices, prefs]);
  const previewChange = useEffectEvent((next: BibleLive | null) => props.onPreviewChange(next));
  const buildPreview = useEffectEvent((reference: string) => buildModePassage(reference, choices));
  const finishPreview = useEffectEvent((built: BibleLive) => {
    props.onPreviewChange(scripturePrefsOf(built, prefs));
    setHistory(pushHistory(built.reference));
  });

  // The preview follows the reference and every display choice, a moment after they settle.
  useEffect(() => {
    if (!active) return;
    let current = true;
    const timer = setTimeout(() => {
      if (englishReference === null) {
        previewChange(null);
        return;
      }
      void buildPreview(englishReference).then((built) => {
        if (!current) return;
        if (built === null) previewChange(null);
        else finishPreview(built);
      });
    }, PREVIEW_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [active, englishReference, choicesKey]);

  // A live passage takes new display choices at once, without refitting its text.
  const prefsKey = JSON.stringify(prefs);
  const appliedPrefs = useRef(prefsKey);
  const reapplyPrefs = useEffectEvent(() => {
    if (live === null) return;
    const next = scripturePrefsOf(live, prefs);
    if (serializeBibleLive(next) !== serializeBibleLive(live)) props.onSendLive(next);
  });
  useEffect(() => {
    if (appliedPrefs.current === prefsKey) return;
    appliedPrefs.current = prefsKey;
    reapplyPrefs();
  }, [prefsKey]);

  // The chapter of the parsed reference, listed verse by verse.
  const chapterKey = parsed === null ? '' : `${translation}/${parsed.book.slug}/${parsed.chapter}`;
  const [loadedChapter, setLoadedChapter] = useState<{
    key: string;
    verses: ChapterVerse[];
  } | null>(null);
  useEffect(() => {
    if (chapterKey === '') return;
    const [id = '', slug = '', chapterText = ''] = chapterKey.split('/');
    const chapter = Number(chapterText);
    let current = true;
    loadOfflineBibleBook(id, slug).then(
      (file) => {
        if (!current) return;
        setLoadedChapter({
          key: chapterKey,
          verses: file.filter(([c]) => c === chapter).map(([, verse, text]) => ({ verse, text })),
        });
      },
      () => {
        if (current) setLoadedChapter({ key: chapterKey, verses: [] });
      },
    );
    return () => {
      current = false;
    };
  }, [chapterKey]);
  const chapterVerses =
    loadedChapter !== null && loadedChapter.key === chapterKey ? loadedChapter.verses : [];

  const send = () => {
    if (preview === null) return;
    props.onSendLive(scripturePrefsOf(withoutBlank(preview), prefs));
  };

  const toggleBlank = () => {
    if (live !== null) props.onSendLive(withBlankToggled(live));
    else if (preview !== null) props.onPreviewChange(withBlankToggled(preview));
  };

  const backToBooks = () => {
    setReferenceText('');
    setAnchor(null);
    setPlace({ step: 'books' });
    if (live !== null) props.onSendLive({ ...live, blank: true });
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

  // Window keys, under the one key rule (mode-keys.ts). The recent-translation switch is
  // armed by "b" for a short window.
  const armedUntil = useRef(0);
  const onWindowKey = useEffectEvent((event: KeyboardEvent) => {
    if (!bibleModeHasKey(event)) return;
    const key = event.key;
    if (isFindKey(event)) {
      event.preventDefault();
      setSearchOn((on) => !on);
      return;
    }
    if (isEditableTarget(event.target)) {
      if (key === 'Escape') clearAll();
      return;
    }
    const armed = Date.now() <= armedUntil.current;
    armedUntil.current = 0;
    if (armed && (key === '1' || key === '2' || key === '3')) {
      const id = recentTranslations[Number(key) - 1];
      if (id !== undefined) chooseTranslation(id);
      return;
    }
    if (key === 'F7') props.onExit();
    else if (key === 'F5' || key === 'Enter') send();
    else if (key === '.') toggleBlank();
    else if (key === 'r' || key === 'R') setReferenceOnly((on) => !on);
    else if (key === '*') {
      if (preview !== null) setFavourites(toggleFavourite(preview.reference));
    } else if (key === '?') props.onShortcuts();
    else if (key === 'b' || key === 'B')
      armedUntil.current = Date.now() + TRANSLATION_KEY_WINDOW_MS;
    else if (
      (key === 'Backspace' || (key === 'ArrowLeft' && event.altKey)) &&
      referenceText === '' &&
      !searchOn
    )
      backToBooks();
    else if (key === 'Escape') clearAll();
    else return;
    event.preventDefault();
  });
  useEffect(() => {
    if (!active) return;
    return listenScreenKeys((event) => onWindowKey(event));
  }, [active]);

  if (!active) return null;

  const stepping = live ?? preview;
  const moreOfVerse = continuationOf(stepping)?.hasMoreOnVerse === true;
  const blankNow = (live ?? preview)?.blank === true;

  const sidePanel = (
    <SidePanel
      translation={translation}
      recentTranslations={recentTranslations}
      onTranslation={chooseTranslation}
      dualOn={dualOn}
      dualId={dualId}
      onDualOn={(on) => {
        setDualOn(on);
        storeDualOutput(on);
        if (on) setCompareOn(false);
      }}
      onDualId={(id) => {
        setDualId(id);
        storeDualTranslation(id);
      }}
      compareOn={compareOn}
      compareIds={compareIds}
      onCompareOn={(on) => {
        setCompareOn(on);
        if (on && compareIds.length === 0) setCompareIds(offlineOtherThan(translation, 2));
      }}
      onCompareIds={setCompareIds}
      history={history}
      favourites={favourites}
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
          recentBooks={recentBooks}
          onChange={(text) => {
            setReferenceText(text);
            if (text === '') setAnchor(null);
          }}
          onPickBook={pickBook}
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
          onPickBook={pickBook}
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
      <Stage
        label="Preview"
        passage={preview}
        look={scriptureLook}
        empty="Pick a book or enter a reference"
        fitHeight={wide}
      />
      <Stage
        label="Live"
        passage={live}
        look={scriptureLook}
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
    <div
      className="flex flex-wrap items-end gap-4 border-t border-white/10 p-3"
      data-slot="settings"
    >
      <ScriptureLookControls
        themes={themes}
        themeId={themeId}
        override={override}
        size={size}
        mode={mode}
        onTheme={(id, next) => {
          setThemeId(id);
          setOverride(next);
        }}
        onOverride={setOverride}
        onSize={(next) => {
          setSize(next);
          storeScriptureSize(next);
        }}
        onMode={(next) => {
          setMode(next);
          storeVerseSplitMode(next);
        }}
      />
      <label className="flex items-center gap-2 text-sm">
        <Switch
          aria-label="Show verse numbers"
          checked={showVerseNumbers}
          onCheckedChange={setShowVerseNumbers}
        />
        Show verse numbers
      </label>
      <label className="flex items-center gap-2 text-sm">
        <Switch
          aria-label="Reference only"
          checked={referenceOnly}
          onCheckedChange={setReferenceOnly}
        />
        Reference only
      </label>
      <Button variant="secondary" onClick={toggleBlank}>
        {blankNow ? 'Show text' : 'Blank'} (.)
      </Button>
      <Button disabled={preview === null} onClick={send}>
        Send live (F5)
      </Button>
      <Button
        variant="outline"
        disabled={preview === null || props.addBusy}
        aria-busy={props.addBusy}
        onClick={() => {
          if (preview === null) return;
          props.onAddToSetlist({
            translation: preview.translation,
            reference: preview.reference,
            title: preview.title,
            lyrics: preview.lyrics,
            slideCount: preview.slideCount,
          });
        }}
      >
        + Add to setlist
      </Button>
      {props.addError ? (
        <p role="alert" className="basis-full text-sm text-amber-300">
          {props.addError}
        </p>
      ) : null}
    </div>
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
          <Button
            variant="outline"
            size="sm"
            className="ml-auto"
            aria-expanded={browseOpen}
            onClick={() => setBrowseOpen(!browseOpen)}
          >
            Browse
          </Button>
        ) : null}
      </header>
      {!wide && browseOpen ? (
        <section
          role="dialog"
          aria-label="Translations & history"
          className="border-b border-white/10 p-3"
        >
          {sidePanel}
        </section>
      ) : null}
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
