// The operator's choices in Bible mode and the lists kept for them: translation, second
// translation or compare, scripture look, size and verse split, display switches,
// history, favourites and recent books. The stored ones are read from local storage as
// the mode opens (the deck's look each time, the lists once) and stored as they change.

import { useMemo, useState } from 'react';
import type { LookOverride } from '../../look-override/look-override';
import type { ThemeLook, ThemeRecord } from '../../themes/theme-look';
import { scriptureLookFor, type ScripturePrefs } from '../scripture-look';
import { scriptureMeasureSpecOfLook } from '../scripture-measure';
import { readScriptureSize, storeScriptureSize, type ScriptureSize } from '../scripture-sizes';
import {
  OFFLINE_BIBLE_TRANSLATIONS,
  defaultBibleTranslation,
  isOfflineTranslation,
} from '../translations';
import { readVerseSplitMode, storeVerseSplitMode, type VerseSplitMode } from '../verse-split-modes';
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
  readStoredTranslation,
  storeDualOutput,
  storeDualTranslation,
  storeTranslation,
  toggleFavourite,
} from './mode-storage';
import type { ModeBuildChoices } from './passage-build';
import type { ScriptureLookControlsProps } from './scripture-look-controls';
import type { SidePanelProps } from './side-panel';

function offlineOtherThan(current: string, count: number): string[] {
  return OFFLINE_BIBLE_TRANSLATIONS.filter((id) => id !== current).slice(0, count);
}

export interface ModeChoicesInputs {
  active: boolean;
  /** The deck's look, for the scripture look's "Match deck look". */
  look: ThemeLook;
  deckOverride: LookOverride;
  deckThemeId: string | null;
  themes: readonly ThemeRecord[];
}

export function useModeChoices(inputs: ModeChoicesInputs) {
  const { active, themes } = inputs;
  const [translation, setTranslationState] = useState(
    () => readStoredTranslation() ?? defaultBibleTranslation(),
  );
  const [compareOn, setCompareOn] = useState(false);
  const [compareIds, setCompareIds] = useState<string[]>([]);
  const [dualOn, setDualOn] = useState(false);
  const [dualId, setDualId] = useState<string | null>(null);
  const [referenceOnly, setReferenceOnly] = useState(false);
  const [showVerseNumbers, setShowVerseNumbers] = useState(false);
  const [themeId, setThemeId] = useState<string | null>(null);
  const [override, setOverride] = useState<LookOverride>(inputs.deckOverride);
  const [size, setSize] = useState<ScriptureSize>(readScriptureSize);
  const [mode, setMode] = useState<VerseSplitMode>(readVerseSplitMode);
  const [history, setHistory] = useState<string[]>([]);
  const [favourites, setFavourites] = useState<string[]>([]);
  const [recentBooks, setRecentBooks] = useState<string[]>(readRecentBooks);
  const [recentTranslations, setRecentTranslations] = useState<string[]>(readRecentTranslations);

  // Opening: the deck's look is taken each time the mode shows, the stored lists once.
  const [shown, setShown] = useState<'never' | 'showing' | 'closed'>('never');
  if (active && shown !== 'showing') {
    const first = shown === 'never';
    setShown('showing');
    const overrideTheme = inputs.deckOverride.enabled ? inputs.deckOverride.themeId : null;
    setThemeId(overrideTheme ?? inputs.deckThemeId);
    setOverride(inputs.deckOverride);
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

  const chooseTranslation = (id: string) => {
    const offered = isOfflineTranslation(id) ? id : defaultBibleTranslation();
    setTranslationState(offered);
    storeTranslation(offered);
    setRecentTranslations(pushRecentTranslation(offered));
  };

  const scriptureLook = useMemo(
    () => scriptureLookFor(themeId, themes, inputs.look, override),
    [themeId, themes, inputs.look, override],
  );
  const prefs: ScripturePrefs = useMemo(
    () => ({ themeId, look: scriptureLook, scriptureSize: size, verseSplitMode: mode }),
    [themeId, scriptureLook, size, mode],
  );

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

  const sidePanel: Omit<SidePanelProps, 'onTranslation' | 'onReference'> = {
    translation,
    recentTranslations,
    dualOn,
    dualId,
    onDualOn: (on) => {
      setDualOn(on);
      storeDualOutput(on);
      if (on) setCompareOn(false);
    },
    onDualId: (id) => {
      setDualId(id);
      storeDualTranslation(id);
    },
    compareOn,
    compareIds,
    onCompareOn: (on) => {
      setCompareOn(on);
      if (on && compareIds.length === 0) setCompareIds(offlineOtherThan(translation, 2));
    },
    onCompareIds: setCompareIds,
    history,
    favourites,
  };

  const lookControls: ScriptureLookControlsProps = {
    themes,
    themeId,
    override,
    size,
    mode,
    onTheme: (id, next) => {
      setThemeId(id);
      setOverride(next);
    },
    onOverride: setOverride,
    onSize: (next) => {
      setSize(next);
      storeScriptureSize(next);
    },
    onMode: (next) => {
      setMode(next);
      storeVerseSplitMode(next);
    },
  };

  return {
    translation,
    chooseTranslation,
    recentTranslations,
    recentBooks,
    pickBook: (slug: string) => setRecentBooks(pushRecentBook(slug)),
    referenceOnly,
    setReferenceOnly,
    showVerseNumbers,
    setShowVerseNumbers,
    scriptureLook,
    prefs,
    choices,
    remember: (reference: string) => setHistory(pushHistory(reference)),
    toggleFavourite: (reference: string) => setFavourites(toggleFavourite(reference)),
    sidePanel,
    lookControls,
  };
}
