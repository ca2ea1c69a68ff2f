// The three themes every database is seeded with. Their ids are fixed texts rather than
// UUIDs, so id checks that must accept them test for them by name.

import { DEFAULT_THEME_LOOK, type ThemeBackground, type ThemeLook } from './theme-look';
import { normalizeThemeLook } from './look-reader';

export interface BuiltInTheme {
  id: string;
  title: string;
  look: ThemeLook;
}

function builtIn(id: string, title: string, background: ThemeBackground): BuiltInTheme {
  return { id, title, look: normalizeThemeLook({ ...DEFAULT_THEME_LOOK, background }) };
}

export const BUILT_IN_THEMES: readonly BuiltInTheme[] = Object.freeze([
  builtIn('theme-void', 'Void', 'void'),
  builtIn('theme-navy', 'Navy', 'navy'),
  builtIn('theme-mist', 'Mist', 'mist'),
]);

export const BUILT_IN_THEME_IDS: readonly string[] = Object.freeze(
  BUILT_IN_THEMES.map((theme) => theme.id),
);

export function isBuiltInThemeId(value: unknown): value is string {
  return typeof value === 'string' && BUILT_IN_THEME_IDS.includes(value);
}
