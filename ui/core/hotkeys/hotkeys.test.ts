// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  DEFAULT_HOTKEYS,
  HOTKEYS_STORAGE_KEY,
  hotkeyLabel,
  loadHotkeys,
  parseStoredHotkeys,
  resetHotkeys,
  saveHotkeys,
} from './hotkeys';

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('the stored map', () => {
  it.each([
    ['nothing stored', null, {}],
    ['not JSON', '{Ctrl+K', {}],
    ['JSON that is no object', '"Ctrl+K"', {}],
    ['an array', '["Ctrl+J"]', {}],
    ['null', 'null', {}],
    ['a partial map', '{"blackout":"Ctrl+B"}', { blackout: 'Ctrl+B' }],
    [
      'unknown actions and non-text values',
      '{"next_slide":"Space","zoom":"Ctrl+Z","prev_slide":7,"blackout":null,"command_palette":{"k":1}}',
      { next_slide: 'Space' },
    ],
    ['a blank text', '{"blackout":"  "}', {}],
    ['a prototype key', '{"__proto__":{"blackout":"X"},"constructor":"Y"}', {}],
  ])('%s gives the defaults with the valid entries laid over', (_, stored, expected) => {
    expect(parseStoredHotkeys(stored)).toEqual({ ...DEFAULT_HOTKEYS, ...expected });
  });

  it('is read from and written to its storage key, and reset to the defaults', () => {
    expect(loadHotkeys()).toEqual(DEFAULT_HOTKEYS);
    saveHotkeys({ ...DEFAULT_HOTKEYS, next_slide: 'Shift+ArrowRight' });
    expect(JSON.parse(localStorage.getItem(HOTKEYS_STORAGE_KEY) ?? '')).toMatchObject({
      next_slide: 'Shift+ArrowRight',
    });
    expect(loadHotkeys().next_slide).toBe('Shift+ArrowRight');

    const reset = resetHotkeys();
    expect(reset).toEqual(DEFAULT_HOTKEYS);
    expect(reset).not.toBe(DEFAULT_HOTKEYS);
    expect(loadHotkeys()).toEqual(DEFAULT_HOTKEYS);
  });

  it('survives a storage that refuses every access', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    expect(loadHotkeys()).toEqual(DEFAULT_HOTKEYS);
    expect(() => saveHotkeys({ ...DEFAULT_HOTKEYS })).not.toThrow();
  });

  it('labels every action', () => {
    expect(hotkeyLabel('command_palette')).toBe('Command palette');
    expect(hotkeyLabel('blackout')).toBe('Blackout (run deck)');
    expect(hotkeyLabel('next_slide')).toBe('Next slide (run deck)');
    expect(hotkeyLabel('prev_slide')).toBe('Previous slide (run deck)');
  });
});
