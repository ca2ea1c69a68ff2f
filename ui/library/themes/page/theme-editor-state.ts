// The editor's pure rules: what counts as an unsaved change, the lines it shows about a
// theme, how the choice buttons adjust the fields that depend on them, and what a save
// writes. The edited look keeps what the operator typed (a half-typed colour, a size of
// 0) while editing, but a save is refused until the look passes the strict check, so
// what the editor shows after a save is what was stored.
import type { ThemeInput } from '../theme-repository';
import { parseHexColor } from '../look-reader';
import { validateThemeLook } from '../look-validator';
import {
  DEFAULT_CUSTOM_COLOR,
  DEFAULT_CUSTOM_FONT_PX,
  DEFAULT_SCROLL_SPEED,
  type ParticleSettings,
  type ThemeBackground,
  type ThemeEffect,
  type ThemeFontSize,
  type ThemeLook,
  type ThemeRecord,
} from '../theme-look';

export const NEW_THEME_TITLE = 'Untitled theme';
export const THEME_TITLE_MAX_LENGTH = 200;
export const COLOR_TEXT_MAX_LENGTH = 7;

/** A theme as the pages hold it: the record and what uses it. */
export interface ThemeEntry extends ThemeRecord {
  songCount: number;
  /** Titles of the programs whose run look uses the theme. */
  programLooks: readonly string[];
}

/** Usage is not counted here: every theme reads as unused. */
export function themeEntry(record: ThemeRecord): ThemeEntry {
  return { ...record, songCount: 0, programLooks: [] };
}

/** The text compared to tell whether the editor holds unsaved changes. */
export function editorSnapshot(id: string | null, title: string, look: ThemeLook): string {
  return JSON.stringify({ id: id ?? 'new', title, look });
}

function counted(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? '' : 's'}`;
}

export function themeUsageLine(songCount: number, programLookCount: number): string {
  const uses: string[] = [];
  if (songCount > 0) uses.push(counted(songCount, 'song'));
  if (programLookCount > 0) uses.push(counted(programLookCount, 'run look'));
  if (uses.length === 0) return 'Not used yet';
  return `Used by ${uses.join(' and ')}. Saving updates them all.`;
}

export function builtInThemeNote(title: string): string {
  return `${title} is built in. Your changes save as a new theme, and ${title} stays as it is.`;
}

/** The title a copy of a built-in theme is saved under. */
export function saveAsCopyTitle(trimmedTitle: string, builtInTitle: string | null): string {
  if (trimmedTitle !== '') return trimmedTitle;
  return builtInTitle !== null && builtInTitle !== '' ? `${builtInTitle} copy` : 'Theme copy';
}

/** Title and every look field, written as edited. */
export function themeInputFromLook(title: string, look: ThemeLook): ThemeInput {
  return {
    title,
    background: look.background,
    transition: look.transition,
    fontSize: look.fontSize,
    customColor: look.customColor,
    customFontPx: look.customFontPx,
    effect: look.effect,
    scrollSpeed: look.scrollSpeed,
    textCase: look.textCase,
    fontWeight: look.fontWeight,
    fontFamily: look.fontFamily,
    particle: look.particle,
  };
}

/** A typed colour with a "#" in front: normalised when it reads as a hex colour, else as typed. */
export function colorFromText(text: string): string {
  const signed = text.startsWith('#') ? text : `#${text}`;
  return parseHexColor(signed) ?? signed;
}

/** A number field's text as a size; an empty or unreadable field clears it. */
export function customSizeFromText(text: string): number | null {
  if (text.trim() === '') return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

export function chooseBackground(look: ThemeLook, background: ThemeBackground): ThemeLook {
  if (background !== 'custom') return { ...look, background };
  return { ...look, background, customColor: look.customColor ?? DEFAULT_CUSTOM_COLOR };
}

export function chooseFontSize(look: ThemeLook, fontSize: ThemeFontSize): ThemeLook {
  if (fontSize !== 'custom') return { ...look, fontSize };
  return { ...look, fontSize, customFontPx: look.customFontPx ?? DEFAULT_CUSTOM_FONT_PX };
}

export function chooseEffect(look: ThemeLook, effect: ThemeEffect): ThemeLook {
  return { ...look, effect, scrollSpeed: look.scrollSpeed ?? DEFAULT_SCROLL_SPEED };
}

export function chooseParticleColorMode(
  particle: ParticleSettings,
  colorMode: ParticleSettings['colorMode'],
): ParticleSettings {
  if (colorMode !== 'custom') return { ...particle, colorMode };
  return { ...particle, colorMode, color: particle.color ?? DEFAULT_CUSTOM_COLOR };
}

/** A change the preview replays from the start to show. */
export function restartsPreview(before: ThemeLook, after: ThemeLook): boolean {
  return (
    before.transition !== after.transition ||
    before.effect !== after.effect ||
    JSON.stringify(before.particle) !== JSON.stringify(after.particle)
  );
}

/**
 * What the strict look check would say about the edited look, or "" when it passes.
 * The editor shows it as a warning while editing, and refuses to save until it is "".
 */
export function lookWarning(look: ThemeLook): string {
  try {
    validateThemeLook(look);
    return '';
  } catch (thrown) {
    return thrown instanceof Error ? thrown.message : '';
  }
}

export const THEME_NAME_REQUIRED = 'Name the theme before saving.';

/**
 * Why the edit cannot be saved yet, or "" when it can. A copy of a built-in theme may
 * go without a name: it is saved under the built-in's name + " copy".
 */
export function saveRefusal(title: string, look: ThemeLook, builtIn: boolean): string {
  if (!builtIn && title.trim() === '') return THEME_NAME_REQUIRED;
  return lookWarning(look);
}
