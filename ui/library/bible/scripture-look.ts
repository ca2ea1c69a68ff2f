// The look and size a live passage is drawn in. Scripture never animates word by word, so
// every look here has its effect turned off.

import { applyLookOverride, type LookOverride } from '../look-override/look-override';
import { normalizeThemeLook, themeLookFromRecord } from '../themes/look-reader';
import type { ThemeLook, ThemeRecord } from '../themes/theme-look';
import type { BibleLive } from './bible-live';
import { DEFAULT_SCRIPTURE_SIZE, type ScriptureSize } from './scripture-sizes';
import type { VerseSplitMode } from './verse-split-modes';

/** The display choices Bible mode attaches to every passage it builds. */
export interface ScripturePrefs {
  themeId: string | null;
  look: ThemeLook;
  scriptureSize: ScriptureSize;
  verseSplitMode: VerseSplitMode;
}

function still(look: ThemeLook): ThemeLook {
  return { ...look, effect: 'none' };
}

export function scriptureLookFor(
  themeId: string | null,
  themes: readonly ThemeRecord[],
  fallback: ThemeLook,
  override: LookOverride,
): ThemeLook {
  const record = themeId === null ? undefined : themes.find((theme) => theme.id === themeId);
  const look = record === undefined ? fallback : themeLookFromRecord(record);
  return still(applyLookOverride(look, override));
}

export function scriptureLiveLook(live: BibleLive, fallback: ThemeLook): ThemeLook {
  return still(live.look === undefined ? fallback : normalizeThemeLook(live.look));
}

export function scriptureLiveSize(live: BibleLive): ScriptureSize {
  return live.scriptureSize ?? DEFAULT_SCRIPTURE_SIZE;
}

export function scripturePrefsOf(live: BibleLive, prefs: ScripturePrefs): BibleLive {
  return {
    ...live,
    themeId: prefs.themeId,
    look: prefs.look,
    scriptureSize: prefs.scriptureSize,
    verseSplitMode: prefs.verseSplitMode,
  };
}
