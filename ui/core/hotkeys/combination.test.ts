import { describe, expect, it } from 'vitest';
import { buildShortcutMap, hasModifierKey, toAccelerator } from './combination';
import { DEFAULT_HOTKEYS } from './hotkeys';

describe('toAccelerator', () => {
  it.each([
    ['Ctrl+K', 'Control+K'],
    ['Shift+ArrowRight', 'Shift+Right'],
    ['Ctrl+Cmd+Alt+Shift+ArrowUp', 'Control+Command+Alt+Shift+Up'],
    ['control+meta+ArrowDown', 'Control+Command+Down'],
    ['command+ArrowLeft', 'Command+Left'],
    ['Alt+k', 'Alt+K'],
    [' Ctrl + Space ', 'Control+Space'],
    ['Ctrl+F5', 'Control+F5'],
    ['Shift+PageDown', 'Shift+PageDown'],
    ['Ctrl+é', 'Control+É'],
    ['Ctrl++', 'Control+Plus'],
    ['Shift+!', 'Shift+!'],
  ])('%s → %s', (combination, accelerator) => {
    expect(toAccelerator(combination)).toBe(accelerator);
  });
});

describe('hasModifierKey', () => {
  it.each([
    ['Ctrl+K', true],
    [' control +K', true],
    ['Cmd+B', true],
    ['Command+B', true],
    ['Meta+B', true],
    ['Alt+F5', true],
    ['Shift+ArrowRight', true],
    ['B', false],
    ['ArrowRight', false],
    ['Space', false],
    ['+', false],
    ['', false],
  ])('%s → %s', (combination, expected) => {
    expect(hasModifierKey(combination)).toBe(expected);
  });
});

describe('buildShortcutMap', () => {
  it('registers only the bindings with a modifier: Control+K by default', () => {
    expect([...buildShortcutMap({ ...DEFAULT_HOTKEYS })]).toEqual([
      ['Control+K', 'command_palette'],
    ]);
  });

  it('gives a shared accelerator to the later action', () => {
    const map = buildShortcutMap({ ...DEFAULT_HOTKEYS, blackout: 'Ctrl+K' });
    expect([...map]).toEqual([['Control+K', 'blackout']]);
  });

  it('leaves out a bare key and converts a modified arrow', () => {
    expect([...buildShortcutMap({ ...DEFAULT_HOTKEYS, next_slide: 'Space' })]).toEqual([
      ['Control+K', 'command_palette'],
    ]);
    expect([...buildShortcutMap({ ...DEFAULT_HOTKEYS, next_slide: 'Shift+ArrowRight' })]).toEqual([
      ['Control+K', 'command_palette'],
      ['Shift+Right', 'next_slide'],
    ]);
  });
});
