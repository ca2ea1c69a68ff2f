// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  readScriptureSize,
  SCRIPTURE_SIZE_STORAGE_KEY,
  storeScriptureSize,
} from './scripture-sizes';
import {
  readVerseSplitMode,
  storeVerseSplitMode,
  VERSE_SPLIT_MODE_STORAGE_KEY,
} from './verse-split-modes';

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('remembered scripture choices', () => {
  it('read back what was stored', () => {
    storeScriptureSize('m');
    storeVerseSplitMode('one_verse');
    expect(localStorage.getItem(SCRIPTURE_SIZE_STORAGE_KEY)).toBe('m');
    expect(localStorage.getItem(VERSE_SPLIT_MODE_STORAGE_KEY)).toBe('one_verse');
    expect([readScriptureSize(), readVerseSplitMode()]).toEqual(['m', 'one_verse']);
  });

  it.each([
    ['nothing stored', () => {}],
    [
      'an unknown value',
      () => {
        localStorage.setItem(SCRIPTURE_SIZE_STORAGE_KEY, 'xxxl');
        localStorage.setItem(VERSE_SPLIT_MODE_STORAGE_KEY, 'Auto');
      },
    ],
    [
      'storage refusing to read',
      () => {
        vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
          throw new Error('denied');
        });
      },
    ],
  ])('read as the defaults with %s', (_name, arrange) => {
    arrange();
    expect([readScriptureSize(), readVerseSplitMode()]).toEqual(['xxl', 'auto']);
  });

  it('forget a choice storage refuses to keep', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    expect(() => storeScriptureSize('s')).not.toThrow();
    expect(() => storeVerseSplitMode('short')).not.toThrow();
  });
});
