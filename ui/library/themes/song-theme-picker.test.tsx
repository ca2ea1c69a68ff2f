// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { TooltipProvider } from '../../core/kit/tooltip';
import { normalizeThemeLook } from './look-reader';
import { SongThemePicker } from './song-theme-picker';
import { DEFAULT_THEME_LOOK, type ThemeRecord } from './theme-look';

afterEach(cleanup);

const NAVY: ThemeRecord = {
  ...normalizeThemeLook({ ...DEFAULT_THEME_LOOK, background: 'navy' }),
  id: 'theme-navy',
  title: 'Navy',
  isDefault: true,
  createdAt: '',
  updatedAt: '',
};
const MIST_LOOK = normalizeThemeLook({ ...DEFAULT_THEME_LOOK, background: 'mist' });

function trigger(props: Partial<Parameters<typeof SongThemePicker>[0]>) {
  render(
    <TooltipProvider>
      <SongThemePicker
        songTitle="Amazing Grace"
        themeId={null}
        themes={[NAVY]}
        onChange={() => {}}
        {...props}
      />
    </TooltipProvider>,
  );
  const button = screen.getByRole('button');
  const swatch = button.querySelector('[data-slot="theme-swatch"]');
  return { button, background: swatch?.getAttribute('data-background') };
}

describe('SongThemePicker trigger', () => {
  it.each([
    ['a theme of the list', { themeId: 'theme-navy' }, 'Theme for Amazing Grace: Navy', 'navy'],
    ['no theme', {}, 'Theme for Amazing Grace: No theme', 'void'],
    [
      'a theme missing from the list, with its look',
      { themeId: 'gone', look: MIST_LOOK },
      'Theme for Amazing Grace: No theme',
      'mist',
    ],
    ['another none label', { noneLabel: 'Off' }, 'Theme for Amazing Grace: Off', 'void'],
  ])('names and paints %s', (_, props, name, background) => {
    const shown = trigger(props);
    expect(shown.button.getAttribute('aria-label')).toBe(name);
    expect(shown.background).toBe(background);
  });

  it.each([[{ pending: true }], [{ disabled: true }]])('is disabled with %j', (props) => {
    expect(trigger(props).button).toHaveProperty('disabled', true);
  });
});
