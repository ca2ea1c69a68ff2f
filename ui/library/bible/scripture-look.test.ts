import { describe, expect, it } from 'vitest';
import { DEFAULT_LOOK_OVERRIDE, type LookOverride } from '../look-override/look-override';
import { DEFAULT_THEME_LOOK, type ThemeLook, type ThemeRecord } from '../themes/theme-look';
import type { BibleLive } from './bible-live';
import {
  scriptureLiveLook,
  scriptureLiveSize,
  scriptureLookFor,
  scripturePrefsOf,
} from './scripture-look';

const THEME_ID = '0b4c2a60-3a5e-4d1b-9c2f-2f1f5a9c1e77';
const fallback: ThemeLook = { ...DEFAULT_THEME_LOOK, background: 'mist', effect: 'karaoke' };
const theme: ThemeRecord = {
  ...DEFAULT_THEME_LOOK,
  background: 'navy',
  effect: 'karaoke',
  id: THEME_ID,
  title: 'Navy',
  isDefault: false,
  createdAt: '',
  updatedAt: '',
};

const live: BibleLive = {
  translation: 'bsb',
  bookSlug: 'jhn',
  chapter: 3,
  verse: 16,
  verseEnd: 16,
  reference: 'John 3:16',
  title: 'John 3:16 (BSB)',
  lyrics: 'John 3:16 · BSB\n16 For God',
  slideCount: 1,
  slideIndex: 0,
  referenceOnly: false,
  refPosition: 'top',
};

describe('scriptureLookFor', () => {
  const override: LookOverride = { ...DEFAULT_LOOK_OVERRIDE, enabled: true, fontFamily: 'syne' };
  it.each([
    [
      'the theme of that id',
      THEME_ID,
      DEFAULT_LOOK_OVERRIDE,
      { background: 'navy', fontFamily: 'outfit' },
    ],
    ['the fallback for an unknown id', 'theme-void', DEFAULT_LOOK_OVERRIDE, { background: 'mist' }],
    ['the fallback without an id', null, DEFAULT_LOOK_OVERRIDE, { background: 'mist' }],
    [
      'the theme under the override',
      THEME_ID,
      override,
      { background: 'navy', fontFamily: 'syne' },
    ],
  ] as const)('draws %s, never animated', (_name, id, lookOverride, expected) => {
    const look = scriptureLookFor(id, [theme], fallback, lookOverride);
    expect(look).toMatchObject({ ...expected, effect: 'none' });
  });
});

describe('live look and size', () => {
  it('uses the passage look when it has one, the fallback otherwise, both still', () => {
    expect(scriptureLiveLook(live, fallback)).toEqual({ ...fallback, effect: 'none' });
    const own = { ...DEFAULT_THEME_LOOK, background: 'signal', effect: 'karaoke' } as const;
    expect(scriptureLiveLook({ ...live, look: own }, fallback)).toEqual({ ...own, effect: 'none' });
  });

  it('draws at the passage size, else XXL', () => {
    expect(scriptureLiveSize(live)).toBe('xxl');
    expect(scriptureLiveSize({ ...live, scriptureSize: 'm' })).toBe('m');
  });

  it('replaces the four display choices and nothing else', () => {
    const prefs = {
      themeId: null,
      look: fallback,
      scriptureSize: 'l',
      verseSplitMode: 'short',
    } as const;
    const before = {
      ...live,
      themeId: THEME_ID,
      scriptureSize: 's' as const,
      showVerseNumbers: true as const,
    };
    expect(scripturePrefsOf(before, prefs)).toEqual({ ...before, ...prefs });
  });
});
