import { describe, expect, it } from 'vitest';
import {
  applyLookOverride,
  DEFAULT_LOOK_OVERRIDE,
  lookOverrideTempo,
  type LookOverride,
} from './look-override';
import { normalizeThemeLook } from '../themes/look-reader';
import { BUILT_IN_THEMES } from '../themes/built-in-themes';
import type { ThemeLook } from '../themes/theme-look';

const NAVY = BUILT_IN_THEMES[1]?.look as ThemeLook;
const SONG_LOOK = normalizeThemeLook({
  background: 'mist',
  transition: 'rise',
  fontSize: 'xl',
  effect: 'karaoke',
  textCase: 'normal',
  fontWeight: 'bold',
  fontFamily: 'syne',
});
const SCROLLING = normalizeThemeLook({ ...SONG_LOOK, effect: 'continuous_scroll' });

const on = (fields: Partial<LookOverride>): LookOverride => ({
  ...DEFAULT_LOOK_OVERRIDE,
  enabled: true,
  ...fields,
});

describe('applyLookOverride', () => {
  it.each<[string, ThemeLook, LookOverride, Partial<ThemeLook>]>([
    [
      'a disabled override leaves the song alone whatever it says',
      SONG_LOOK,
      {
        ...on({ themeId: 'theme-navy', theme: NAVY, fontSize: 's', textCase: 'uppercase' }),
        enabled: false,
      },
      {},
    ],
    [
      'a disabled override still stops continuous scroll',
      SCROLLING,
      DEFAULT_LOOK_OVERRIDE,
      { effect: 'none' },
    ],
    [
      'Navy with a custom size and no px draws Navy at 72 px',
      SONG_LOOK,
      on({ themeId: 'theme-navy', theme: NAVY, fontSize: 'custom' }),
      { ...NAVY, fontSize: 'custom', customFontPx: 72 },
    ],
    [
      'uppercase without a theme keeps the song theme',
      SONG_LOOK,
      on({ textCase: 'uppercase' }),
      { textCase: 'uppercase' },
    ],
    ['an enabled override stops continuous scroll', SCROLLING, on({}), { effect: 'none' }],
    [
      'a theme with continuous scroll is drawn still',
      SONG_LOOK,
      on({ themeId: 'theme-navy', theme: { ...NAVY, effect: 'continuous_scroll' } }),
      { ...NAVY, effect: 'none' },
    ],
    [
      'custom px 0 reads as 72',
      SONG_LOOK,
      on({ fontSize: 'custom', customFontPx: 0 }),
      { fontSize: 'custom', customFontPx: 72 },
    ],
    [
      'custom px 301 reads as 72',
      SONG_LOOK,
      on({ fontSize: 'custom', customFontPx: 301 }),
      { fontSize: 'custom', customFontPx: 72 },
    ],
    [
      'custom px 12.5 reads as 72',
      SONG_LOOK,
      on({ fontSize: 'custom', customFontPx: 12.5 }),
      { fontSize: 'custom', customFontPx: 72 },
    ],
    [
      'custom px 144 is kept',
      SONG_LOOK,
      on({ fontSize: 'custom', customFontPx: 144 }),
      { fontSize: 'custom', customFontPx: 144 },
    ],
    [
      'a px without the custom size keeps the start look px',
      normalizeThemeLook({ ...SONG_LOOK, fontSize: 'custom', customFontPx: 90 }),
      on({ customFontPx: 200 }),
      { fontSize: 'custom', customFontPx: 90 },
    ],
    [
      'weight and font replace the song ones',
      SONG_LOOK,
      on({ fontWeight: 'regular', fontFamily: 'outfit', fontSize: 'xxxl' }),
      { fontWeight: 'regular', fontFamily: 'outfit', fontSize: 'xxxl' },
    ],
  ])('%s', (_, look, override, changes) => {
    expect(applyLookOverride(look, override)).toEqual({ ...look, ...changes });
  });
});

describe('lookOverrideTempo', () => {
  it.each([
    ['disabled', { enabled: false, tempoOverride: 120, bpmOverride: 100 }, null],
    ['tempo before BPM', { enabled: true, tempoOverride: 120, bpmOverride: 100 }, 120],
    ['BPM when no tempo', { enabled: true, tempoOverride: null, bpmOverride: 100 }, 100],
    ['neither', { enabled: true, tempoOverride: null, bpmOverride: null }, null],
    ['a tempo of 0 counts as unset', { enabled: true, tempoOverride: 0, bpmOverride: 100 }, 100],
    [
      'a negative tempo counts as unset',
      { enabled: true, tempoOverride: -60, bpmOverride: null },
      null,
    ],
  ])('%s', (_, override, tempo) => {
    expect(lookOverrideTempo(override)).toBe(tempo);
  });
});
