import { describe, expect, it } from 'vitest';
import { validateThemeLook } from './look-validator';
import { DEFAULT_PARTICLE_SETTINGS, DEFAULT_THEME_LOOK } from './theme-look';

const VALID = {
  background: 'signal',
  transition: 'cut',
  fontSize: 'xl',
  effect: 'karaoke',
  textCase: 'lowercase',
  fontWeight: 'semibold',
  fontFamily: 'syne',
};

describe('validateThemeLook', () => {
  it('answers the eleven look fields of a valid look', () => {
    expect(validateThemeLook({ ...VALID, id: 'ignored', customColor: 'nonsense' })).toEqual({
      ...VALID,
      customColor: null,
      customFontPx: null,
      scrollSpeed: 48,
      particle: DEFAULT_PARTICLE_SETTINGS,
    });
  });

  it('accepts the default look as it stands', () => {
    expect(validateThemeLook(DEFAULT_THEME_LOOK)).toEqual(DEFAULT_THEME_LOOK);
  });

  // Each row breaks one more field than the row after it, so the message shows which
  // check runs first.
  it.each([
    ['not an object', null, 'Choose a valid look'],
    ['a list', [VALID], 'Choose a valid look'],
    [
      'background and font bad',
      { ...VALID, background: 'pink', fontFamily: 'comic' },
      'Choose a background',
    ],
    [
      'transition and size bad',
      { ...VALID, transition: 'wipe', fontSize: 'huge' },
      'Choose a transition',
    ],
    ['size and effect bad', { ...VALID, fontSize: 'huge', effect: 'spin' }, 'Choose a lyric size'],
    [
      'effect and speed bad',
      { ...VALID, effect: 'spin', scrollSpeed: 3 },
      'Choose a motion effect',
    ],
    [
      'speed 11 and case bad',
      { ...VALID, scrollSpeed: 11, textCase: 'title' },
      'Scroll speed must be 12 to 160',
    ],
    ['speed 12.5', { ...VALID, scrollSpeed: 12.5 }, 'Scroll speed must be 12 to 160'],
    ['scroll_speed 200', { ...VALID, scroll_speed: 200 }, 'Scroll speed must be 12 to 160'],
    [
      'case and weight bad',
      { ...VALID, textCase: 'title', fontWeight: 'black' },
      'Choose a letter case',
    ],
    [
      'weight and font bad',
      { ...VALID, fontWeight: 'black', fontFamily: 'comic' },
      'Choose a font weight',
    ],
    ['font bad', { ...VALID, fontFamily: 'comic', background: 'custom' }, 'Choose a font'],
    [
      'particle colour "red" and custom background without colour',
      {
        ...VALID,
        background: 'custom',
        particle: { enabled: true, colorMode: 'custom', color: 'red' },
      },
      'Choose a custom particle color',
    ],
    [
      'custom background without colour and custom size without px',
      { ...VALID, background: 'custom', fontSize: 'custom' },
      'Enter a hex color like #1e3a5f',
    ],
    [
      'custom size 0',
      { ...VALID, fontSize: 'custom', customFontPx: 0 },
      'Lyric size must be 1 to 300 pixels',
    ],
    [
      'custom size 12.5',
      { ...VALID, fontSize: 'custom', customFontPx: 12.5 },
      'Lyric size must be 1 to 300 pixels',
    ],
  ])('%s: %s', (_, value, message) => {
    expect(() => validateThemeLook(value)).toThrow(message);
  });

  it.each([
    [
      'continuous scroll is a valid effect',
      { effect: 'continuous_scroll', scrollSpeed: 160 },
      { effect: 'continuous_scroll', scrollSpeed: 160 },
    ],
    ['a missing speed is 48', { scrollSpeed: null }, { scrollSpeed: 48 }],
    ['a speed may come as text', { scroll_speed: '12' }, { scrollSpeed: 12 }],
    [
      'particles in accent mode need no colour',
      { particle: { enabled: true, colorMode: 'accent' } },
      { particle: { ...DEFAULT_PARTICLE_SETTINGS, enabled: true } },
    ],
    [
      'a custom size reads from text',
      { fontSize: 'custom', customFontPx: '144' },
      { fontSize: 'custom', customFontPx: 144 },
    ],
    [
      'a custom background keeps its colour',
      { background: 'custom', customColor: ' #ABCDEF' },
      { background: 'custom', customColor: '#abcdef' },
    ],
    [
      'a size that is not custom reads its px leniently',
      { customFontPx: 999 },
      { customFontPx: null },
    ],
  ])('%s', (_, fields, expected) => {
    expect(validateThemeLook({ ...VALID, ...fields })).toMatchObject(expected);
  });
});
