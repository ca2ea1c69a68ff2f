// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TooltipProvider } from '../../core/kit/tooltip';
import { normalizeThemeLook } from '../themes/look-reader';
import { DEFAULT_THEME_LOOK, type ThemeRecord } from '../themes/theme-look';
import { DEFAULT_LOOK_OVERRIDE, type LookOverride } from './look-override';
import { LookOverrideControls } from './look-override-controls';

afterEach(cleanup);

function themeRecord(id: string, title: string, background: 'void' | 'navy'): ThemeRecord {
  return {
    ...normalizeThemeLook({ ...DEFAULT_THEME_LOOK, background }),
    id,
    title,
    isDefault: true,
    createdAt: '2026-01-01T00:00:00.000Z',
    updatedAt: '2026-01-01T00:00:00.000Z',
  };
}

const THEMES = [
  themeRecord('theme-void', 'Void', 'void'),
  themeRecord('theme-navy', 'Navy', 'navy'),
];
const ON: LookOverride = { ...DEFAULT_LOOK_OVERRIDE, enabled: true };

// Plays the caller: keeps the override it is handed, as a saved program would.
function renderPanel(initial: LookOverride, props: { pending?: boolean; disabled?: boolean } = {}) {
  const onChange = vi.fn<(next: LookOverride) => void>();
  function Caller() {
    const [override, setOverride] = useState(initial);
    return (
      <TooltipProvider>
        <LookOverrideControls
          override={override}
          themes={THEMES}
          {...props}
          onChange={(next) => {
            onChange(next);
            setOverride(next);
          }}
        />
      </TooltipProvider>
    );
  }
  render(<Caller />);
  return onChange;
}

function openAdvanced() {
  fireEvent.click(screen.getByRole('switch', { name: 'Advanced look options' }));
}

function pressed(name: string): string | null {
  return screen.getByRole('button', { name }).getAttribute('aria-pressed');
}

describe('LookOverrideControls: the look pills', () => {
  it('marks Songs while the override is off, and a theme pill turns it on with that look', () => {
    const onChange = renderPanel(DEFAULT_LOOK_OVERRIDE);
    expect(pressed('Songs')).toBe('true');
    expect(pressed('Navy')).toBe('false');

    fireEvent.click(screen.getByRole('button', { name: 'Navy' }));
    const next = onChange.mock.calls[0]![0];
    expect(next).toMatchObject({ enabled: true, themeId: 'theme-navy' });
    expect(next.theme?.background).toBe('navy');
    expect(pressed('Navy')).toBe('true');
    expect(pressed('Songs')).toBe('false');

    fireEvent.click(screen.getByRole('button', { name: 'Songs' }));
    expect(onChange.mock.calls[1]![0]).toEqual({ ...next, enabled: false });
    fireEvent.click(screen.getByRole('button', { name: 'Songs' }));
    expect(onChange).toHaveBeenCalledTimes(2);
  });

  it.each<[string, Partial<LookOverride>, boolean]>([
    ['nothing beyond the theme', { themeId: 'theme-navy' }, false],
    ['a lyric size', { fontSize: 'xl' }, true],
    ['a tempo', { tempoOverride: 120 }, true],
    ['a font', { fontFamily: 'syne' }, true],
  ])('shows the custom-override dot for %s: %s', (_, fields, shown) => {
    renderPanel({ ...ON, ...fields });
    expect(
      screen.queryByRole('img', { name: 'Has custom overrides beyond the preset' }) !== null,
    ).toBe(shown);
  });
});

describe('LookOverrideControls: the advanced row', () => {
  it('is closed when the panel opens and locked while the override is off', () => {
    renderPanel(DEFAULT_LOOK_OVERRIDE);
    expect(screen.queryByRole('switch', { name: 'Program override' })).toBeNull();
    openAdvanced();
    expect(screen.getByRole('switch', { name: 'Program override' }).hasAttribute('disabled')).toBe(
      false,
    );
    expect(
      screen.getByRole('spinbutton', { name: 'Program tempo override in BPM' }),
    ).toHaveProperty('disabled', true);
    const sizes = screen.getByRole('group', { name: 'Program lyric size' });
    for (const button of within(sizes).getAllByRole('button'))
      expect(button).toHaveProperty('disabled', true);
  });

  it('turns the override on with its switch, one field changed', () => {
    const onChange = renderPanel({ ...DEFAULT_LOOK_OVERRIDE, textCase: 'uppercase' });
    openAdvanced();
    fireEvent.click(screen.getByRole('switch', { name: 'Program override' }));
    expect(onChange).toHaveBeenCalledWith({
      ...DEFAULT_LOOK_OVERRIDE,
      textCase: 'uppercase',
      enabled: true,
    });
    expect(
      within(screen.getByRole('group', { name: 'Program letter case' })).getByRole('button', {
        name: 'UPPERCASE',
      }),
    ).toHaveProperty('disabled', false);
  });

  it.each<[string, number | null, string, number | null | 'unchanged', string]>([
    ['a tempo below the range puts the stored one back', 100, '20', 'unchanged', '100'],
    ['a fraction puts the stored one back', 100, '96.5', 'unchanged', '100'],
    ['above the range with none stored leaves the field empty', null, '301', 'unchanged', ''],
    ['a valid tempo is sent', 100, '120', 120, '120'],
    ['the stored tempo again is not sent', 100, '100', 'unchanged', '100'],
    ['an empty field clears the tempo', 100, '', null, ''],
    ['an empty field with none stored sends nothing', null, '', 'unchanged', ''],
  ])('tempo: %s', (_, stored, typed, sent, shown) => {
    const onChange = renderPanel({ ...ON, tempoOverride: stored });
    openAdvanced();
    const field = screen.getByRole('spinbutton', { name: 'Program tempo override in BPM' });
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.blur(field);
    if (sent === 'unchanged') expect(onChange).not.toHaveBeenCalled();
    else expect(onChange).toHaveBeenCalledWith({ ...ON, tempoOverride: sent });
    expect(field).toHaveProperty('value', shown);
  });

  it('commits the tempo on Enter and offers "Song tempo" while one is set', () => {
    const onChange = renderPanel(ON);
    openAdvanced();
    expect(screen.queryByRole('button', { name: 'Song tempo' })).toBeNull();
    const field = screen.getByRole('spinbutton', { name: 'Program tempo override in BPM' });
    field.focus();
    fireEvent.change(field, { target: { value: '140' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onChange).toHaveBeenLastCalledWith({ ...ON, tempoOverride: 140 });
    fireEvent.click(screen.getByRole('button', { name: 'Song tempo' }));
    expect(onChange).toHaveBeenLastCalledWith({ ...ON, tempoOverride: null });
    expect(field).toHaveProperty('value', '');
  });

  it('picks a custom size at 72 unless one is stored, and sends only sizes the stage can draw', () => {
    const onChange = renderPanel(ON);
    openAdvanced();
    const sizes = screen.getByRole('group', { name: 'Program lyric size' });
    fireEvent.click(within(sizes).getByRole('button', { name: 'Custom' }));
    expect(onChange).toHaveBeenLastCalledWith({ ...ON, fontSize: 'custom', customFontPx: 72 });

    const px = screen.getByRole('spinbutton', { name: 'Program custom lyric size' });
    expect(px).toHaveProperty('value', '72');
    for (const typed of ['0', '301', '']) {
      fireEvent.change(px, { target: { value: typed } });
      fireEvent.blur(px);
      expect(px).toHaveProperty('value', '72');
    }
    expect(onChange).toHaveBeenCalledTimes(1);
    fireEvent.change(px, { target: { value: '96' } });
    fireEvent.blur(px);
    expect(onChange).toHaveBeenLastCalledWith({ ...ON, fontSize: 'custom', customFontPx: 96 });

    fireEvent.click(within(sizes).getByRole('button', { name: 'XL' }));
    expect(onChange).toHaveBeenLastCalledWith({ ...ON, fontSize: 'xl', customFontPx: null });
    fireEvent.click(within(sizes).getByRole('button', { name: 'Song size' }));
    expect(onChange).toHaveBeenLastCalledWith({ ...ON, fontSize: null, customFontPx: null });
    expect(screen.queryByRole('spinbutton', { name: 'Program custom lyric size' })).toBeNull();
  });

  it.each<[string, string, Partial<LookOverride>]>([
    ['Program letter case', 'lowercase', { textCase: 'lowercase' }],
    ['Program letter case', 'Song case', { textCase: null }],
    ['Program font weight', 'Bold', { fontWeight: 'bold' }],
    ['Program font weight', 'Song weight', { fontWeight: null }],
    ['Program font', 'Syne', { fontFamily: 'syne' }],
    ['Program font', 'Song font', { fontFamily: null }],
  ])('%s: "%s" sets %j and is shown as current', (group, name, fields) => {
    const start: LookOverride = {
      ...ON,
      textCase: 'normal',
      fontWeight: 'medium',
      fontFamily: 'outfit',
    };
    const onChange = renderPanel(start);
    openAdvanced();
    const button = within(screen.getByRole('group', { name: group })).getByRole('button', { name });
    fireEvent.click(button);
    expect(onChange).toHaveBeenCalledWith({ ...start, ...fields });
    expect(button.getAttribute('aria-pressed')).toBe('true');
  });
});

describe('LookOverrideControls while busy', () => {
  it.each([[{ pending: true }], [{ disabled: true }]])('%j disables every button', (props) => {
    const onChange = renderPanel(ON, props);
    openAdvanced();
    const buttons = screen.getAllByRole('button');
    expect(buttons.length).toBeGreaterThan(10);
    for (const button of buttons) expect(button).toHaveProperty('disabled', true);
    expect(screen.getByRole('switch', { name: 'Program override' })).toHaveProperty(
      'disabled',
      true,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Navy' }));
    expect(onChange).not.toHaveBeenCalled();
  });
});
