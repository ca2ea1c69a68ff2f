// The run deck's "Setup" menu and where the look dialog starts, from the
// current entry and the program's look.
import type { ThemeRecord } from '../../library/themes/theme-look';
import type { LookOverride } from '../../library/look-override/look-override';
import type { DeckSong } from '../deck/deck-types';
import type { LookScope, LookTiming } from './run-deck-types';

export type SetupItemId =
  'look' | 'editSong' | 'songAudio' | 'add' | 'addScripture' | 'confidence' | 'shortcuts';

export interface SetupItem {
  id: SetupItemId;
  label: string;
  subline: string;
  disabled: boolean;
}

export function setupMenuItems(
  current: DeckSong | null,
  busy: boolean,
  wideLayout: boolean,
): SetupItem[] {
  const isSong = current?.kind === 'song';
  const items: SetupItem[] = [
    {
      id: 'look',
      label: 'Look & theme…',
      subline: 'Font, size, colour and tempo for every song',
      disabled: false,
    },
    {
      id: 'editSong',
      label: 'Edit current song',
      subline: isSong
        ? `${current.title} · lyrics, theme, background audio`
        : 'Select a song to edit lyrics',
      disabled: !isSong,
    },
    {
      id: 'songAudio',
      label: 'Background audio for this song',
      subline: 'Optional MP3 or M4A under lyrics on the deck and projector',
      disabled: !isSong,
    },
    {
      id: 'add',
      label: 'Add song or media…',
      subline: 'From the library, or write a new song',
      disabled: busy,
    },
    {
      id: 'addScripture',
      label: 'Add scripture…',
      subline: 'Bible passage from offline translations',
      disabled: busy,
    },
    {
      id: 'confidence',
      label: 'Confidence monitor',
      subline: 'Now, next and the run timer on a stage display',
      disabled: false,
    },
  ];
  if (wideLayout)
    items.push({
      id: 'shortcuts',
      label: 'Keyboard shortcuts',
      subline: 'Press ? any time',
      disabled: false,
    });
  return items;
}

export interface LookDialogStart {
  scope: LookScope;
  timing: LookTiming;
  override: LookOverride;
  songThemeId: string | null;
}

export function lookDialogStart(
  programOverride: LookOverride,
  themes: readonly ThemeRecord[],
): LookDialogStart {
  return {
    scope: programOverride.enabled ? 'run' : 'songs',
    timing: 'next',
    override: programOverride,
    songThemeId: programOverride.themeId ?? themes.find((theme) => !theme.isDefault)?.id ?? null,
  };
}
