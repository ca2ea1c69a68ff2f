// The look a song form previews in: the chosen theme's, else the default look.
import { themeLookFromRecord } from '../../themes/look-reader';
import { DEFAULT_THEME_LOOK, type ThemeLook, type ThemeRecord } from '../../themes/theme-look';
import { DEFAULT_TEMPO } from '../tempo';

export function previewLook(
  themes: readonly ThemeRecord[],
  themeId: string,
  /** The song's stored look, for a theme that is no longer in the list. */
  storedLook: ThemeLook | null = null,
): ThemeLook {
  if (themeId === '') return DEFAULT_THEME_LOOK;
  const theme = themes.find((record) => record.id === themeId);
  if (theme !== undefined) return themeLookFromRecord(theme);
  return storedLook ?? DEFAULT_THEME_LOOK;
}

/** The tempo field as the preview's karaoke reads it: a number above 0, else 90. */
export function previewTempo(typed: string): number {
  const tempo = Number(typed);
  return typed.trim() !== '' && Number.isFinite(tempo) && tempo > 0 ? tempo : DEFAULT_TEMPO;
}
