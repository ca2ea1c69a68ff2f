import { describe, expect, it } from 'vitest';
import { DEFAULT_THEME_LOOK, type ThemeLook } from '../theme-look';
import {
  chooseBackground,
  chooseFontSize,
  editorSnapshot,
  restartsPreview,
  saveAsCopyTitle,
  themeUsageLine,
} from './theme-editor-state';

const look = (fields: Partial<ThemeLook> = {}): ThemeLook => ({ ...DEFAULT_THEME_LOOK, ...fields });

describe('theme editor lines', () => {
  it.each([
    [0, 0, 'Not used yet'],
    [1, 0, 'Used by 1 song. Saving updates them all.'],
    [3, 0, 'Used by 3 songs. Saving updates them all.'],
    [0, 1, 'Used by 1 run look. Saving updates them all.'],
    [2, 2, 'Used by 2 songs and 2 run looks. Saving updates them all.'],
  ])('%i songs and %i run looks read "%s"', (songs, looks, line) => {
    expect(themeUsageLine(songs, looks)).toBe(line);
  });

  it.each([
    ['Evening', 'Navy', 'Evening'],
    ['', 'Navy', 'Navy copy'],
    ['', '', 'Theme copy'],
    ['', null, 'Theme copy'],
  ])('a copy titled %j of %j is saved as %j', (title, builtIn, saved) => {
    expect(saveAsCopyTitle(title, builtIn)).toBe(saved);
  });
});

describe('theme editor choices', () => {
  it('keeps a custom colour or size already typed, and fills in the default otherwise', () => {
    expect(chooseBackground(look(), 'custom').customColor).toBe('#1e3a5f');
    expect(chooseBackground(look({ customColor: '#12' }), 'custom').customColor).toBe('#12');
    expect(chooseFontSize(look(), 'custom').customFontPx).toBe(72);
    expect(chooseFontSize(look({ customFontPx: 0 }), 'custom').customFontPx).toBe(0);
  });

  it('replays the preview for a new transition, effect or particle setting only', () => {
    const particle = { ...DEFAULT_THEME_LOOK.particle, enabled: true };
    expect(restartsPreview(look(), look({ transition: 'rise' }))).toBe(true);
    expect(restartsPreview(look(), look({ effect: 'karaoke' }))).toBe(true);
    expect(restartsPreview(look(), look({ particle }))).toBe(true);
    expect(restartsPreview(look(), look({ background: 'navy', fontSize: 'xl' }))).toBe(false);
  });

  it('tells a new theme from a stored one with the same look', () => {
    expect(editorSnapshot(null, 'A', look())).not.toBe(editorSnapshot('theme-void', 'A', look()));
    expect(editorSnapshot(null, 'A', look())).toBe(editorSnapshot(null, 'A', look()));
  });
});
