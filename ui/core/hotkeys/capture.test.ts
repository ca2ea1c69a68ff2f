// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { captureHotkey, startHotkeyCapture, type KeyPress } from './capture';

const press = (key: string, held: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...held,
});

describe('captureHotkey', () => {
  it.each([
    ['Ctrl alone', press('Control', { ctrlKey: true }), null],
    ['Shift alone', press('Shift', { shiftKey: true }), null],
    ['Meta alone', press('Meta', { metaKey: true }), null],
    ['Escape', press('Escape'), null],
    ['Ctrl+Escape', press('Escape', { ctrlKey: true }), null],
    ['Tab', press('Tab'), null],
    ['a space', press(' '), 'Space'],
    ['ctrl and k', press('k', { ctrlKey: true }), 'Ctrl+K'],
    ['meta and k', press('k', { metaKey: true }), 'Cmd+K'],
    [
      'every modifier in order',
      press('ArrowRight', { shiftKey: true, altKey: true, metaKey: true, ctrlKey: true }),
      'Ctrl+Cmd+Alt+Shift+ArrowRight',
    ],
    ['a bare letter', press('b'), 'B'],
    ['a named key', press('F5'), 'F5'],
    ['a non-Latin letter', press('ж', { altKey: true }), 'Alt+Ж'],
  ])('%s', (_, event, expected) => {
    expect(captureHotkey(event)).toBe(expected);
  });
});

describe('startHotkeyCapture', () => {
  const pageKeys = vi.fn();
  afterEach(() => {
    window.removeEventListener('keydown', pageKeys);
    pageKeys.mockReset();
  });

  function key(init: KeyboardEventInit): KeyboardEvent {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    document.body.dispatchEvent(event);
    return event;
  }

  it('waits through a lone modifier and Tab, then ends with the combination', () => {
    window.addEventListener('keydown', pageKeys);
    const done = vi.fn();
    startHotkeyCapture(done);

    const ctrl = key({ key: 'Control', ctrlKey: true });
    const tab = key({ key: 'Tab' });
    expect(done).not.toHaveBeenCalled();
    expect(ctrl.defaultPrevented && tab.defaultPrevented).toBe(true);

    key({ key: 'k', ctrlKey: true });
    expect(done).toHaveBeenCalledExactlyOnceWith('Ctrl+K');
    expect(pageKeys).not.toHaveBeenCalled();

    // Once ended, keys go back to the page.
    const after = key({ key: 'k', ctrlKey: true });
    expect(done).toHaveBeenCalledTimes(1);
    expect(after.defaultPrevented).toBe(false);
    expect(pageKeys).toHaveBeenCalledTimes(1);
  });

  it('ends with nothing on Escape, and stops early without an answer', () => {
    const done = vi.fn();
    startHotkeyCapture(done);
    key({ key: 'Escape' });
    expect(done).toHaveBeenCalledExactlyOnceWith(null);

    const other = vi.fn();
    const stop = startHotkeyCapture(other);
    stop();
    key({ key: 'k', ctrlKey: true });
    expect(other).not.toHaveBeenCalled();
  });
});
