// @vitest-environment jsdom
// The deck's one key rule as a table: which key acts in which context.
import { describe, expect, it } from 'vitest';
import { runDeckKeyAction, type RunDeckKeyContext } from './run-deck-keys';

const FREE: RunDeckKeyContext = {
  bibleOpen: false,
  modalOpen: false,
  shortcutsOpen: false,
  videoPlaying: false,
};

function press(
  key: string,
  context: Partial<RunDeckKeyContext>,
  target: EventTarget | null = null,
) {
  const found = runDeckKeyAction(
    { key, ctrlKey: false, metaKey: false, altKey: false, target },
    { ...FREE, ...context },
  );
  return found === null ? null : `${found.action}${found.preventDefault ? '!' : ''}`;
}

describe('run deck keys', () => {
  const input = document.createElement('input');
  const slider = document.createElement('span');
  slider.setAttribute('role', 'slider');
  const button = document.createElement('button');
  button.setAttribute('aria-haspopup', 'menu');
  const keys = [' ', 'ArrowRight', 'ArrowLeft', 'b', '.', 'm', 'F7', '?'];
  // "!" marks a key whose default is prevented.
  const FREE_KEYS = [
    'next!',
    'next!',
    'previous!',
    'toggleBlackout',
    'toggleBlackout',
    null,
    'toggleBible!',
    'toggleShortcuts!',
  ];
  const table: {
    context: string;
    given: Partial<RunDeckKeyContext>;
    target?: EventTarget;
    expected: (string | null)[];
  }[] = [
    {
      context: 'nothing open',
      given: {},
      expected: FREE_KEYS,
    },
    {
      context: 'video slide',
      given: { videoPlaying: true },
      expected: [
        null,
        'next!',
        'previous!',
        'toggleBlackout',
        'toggleBlackout',
        'toggleProjectorMute!',
        'toggleBible!',
        'toggleShortcuts!',
      ],
    },
    { context: 'input focused', given: {}, target: input, expected: keys.map(() => null) },
    {
      context: 'a dialog, sheet or the resume offer',
      given: { modalOpen: true },
      expected: keys.map(() => null),
    },
    {
      // Next and previous step the live passage; every other key is Bible mode's.
      context: 'Bible mode',
      given: { bibleOpen: true },
      expected: ['next!', 'next!', 'previous!', null, null, null, null, null],
    },
    {
      context: 'Bible mode over a video slide',
      given: { bibleOpen: true, videoPlaying: true },
      expected: ['next!', 'next!', 'previous!', null, null, null, null, null],
    },
    {
      context: 'a dialog over Bible mode',
      given: { bibleOpen: true, modalOpen: true },
      expected: keys.map(() => null),
    },
    {
      context: 'the shortcut list over Bible mode (Bible mode closes it)',
      given: { bibleOpen: true, shortcutsOpen: true },
      expected: keys.map(() => null),
    },
    {
      context: 'typing in Bible mode',
      given: { bibleOpen: true },
      target: input,
      expected: keys.map(() => null),
    },
    {
      // A slider or split line takes the arrows as its value; Space still moves the show.
      context: 'slider focused',
      given: {},
      target: slider,
      expected: FREE_KEYS.map((found, at) => (at === 1 || at === 2 ? null : found)),
    },
    {
      context: 'a button focused',
      given: {},
      target: button,
      expected: FREE_KEYS,
    },
    {
      context: 'shortcut list',
      given: { shortcutsOpen: true },
      expected: [null, null, null, null, null, null, null, 'toggleShortcuts!'],
    },
  ];
  it.each(table)('$context', ({ given, target, expected }) => {
    expect(keys.map((key) => press(key, given, target ?? null))).toEqual(expected);
  });

  it.each([
    {
      what: 'a bare key bound to next acts, the fixed keys still do',
      bindings: { next_slide: 'PageDown' },
      presses: [{ key: 'PageDown' }, { key: 'ArrowRight' }],
      expected: ['next!', 'next!'],
    },
    {
      what: 'a letter binding matches in either case',
      bindings: { prev_slide: 'p' },
      presses: [{ key: 'P' }, { key: 'p' }],
      expected: ['previous!', 'previous!'],
    },
    {
      what: 'a rebound key wins over the fixed key it shares',
      bindings: { prev_slide: 'B' },
      presses: [{ key: 'b' }, { key: '.' }],
      expected: ['previous!', 'toggleBlackout'],
    },
    {
      what: 'two actions on one key: the later one acts',
      bindings: { blackout: 'N', next_slide: 'N' },
      presses: [{ key: 'n' }],
      expected: ['next!'],
    },
    {
      what: 'a binding with a modifier is left to the system-wide shortcut',
      bindings: { next_slide: 'Ctrl+PageDown' },
      presses: [{ key: 'PageDown', ctrlKey: true }, { key: 'PageDown' }],
      expected: [null, null],
    },
    {
      what: 'the bare key is not the binding when a modifier is held',
      bindings: { blackout: 'N' },
      presses: [{ key: 'N', shiftKey: true }],
      expected: [null],
    },
    {
      what: 'the command palette is not a deck action',
      bindings: { command_palette: 'F2' },
      presses: [{ key: 'F2' }],
      expected: [null],
    },
  ])('$what', ({ bindings, presses, expected }) => {
    const found = presses.map((held) => {
      const key = runDeckKeyAction(
        { ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, target: null, ...held },
        FREE,
        bindings,
      );
      return key === null ? null : `${key.action}${key.preventDefault ? '!' : ''}`;
    });
    expect(found).toEqual(expected);
  });

  it('keeps a rebound key to the same rule: not while typing, in a dialog or on a video Space', () => {
    const input = document.createElement('input');
    const bound = { next_slide: 'PageDown', blackout: 'Space' };
    const key = (name: string, context: Partial<RunDeckKeyContext>, target: EventTarget | null) =>
      runDeckKeyAction(
        { key: name, ctrlKey: false, metaKey: false, altKey: false, target },
        { ...FREE, ...context },
        bound,
      );
    expect(key('PageDown', {}, input)).toBeNull();
    expect(key('PageDown', { modalOpen: true }, null)).toBeNull();
    expect(key('PageDown', { shortcutsOpen: true }, null)).toBeNull();
    expect(key(' ', { videoPlaying: true }, null)).toBeNull();
    expect(key(' ', {}, null)?.action).toBe('toggleBlackout');
  });

  it("steps the passage in Bible mode on the operator's bindings, except on Bible mode's own keys", () => {
    const bound = { next_slide: 'PageDown', prev_slide: 'Enter', blackout: 'X' };
    const found = ['PageDown', 'Enter', 'x', 'Escape'].map((name) => {
      const key = runDeckKeyAction(
        { key: name, ctrlKey: false, metaKey: false, altKey: false, target: null },
        { ...FREE, bibleOpen: true },
        bound,
      );
      return key?.action ?? null;
    });
    // Enter sends the preview live there; blackout stays a deck key outside it.
    expect(found).toEqual(['next', null, null, null]);
    expect(
      runDeckKeyAction(
        { key: 'ArrowLeft', ctrlKey: false, metaKey: false, altKey: true, target: null },
        { ...FREE, bibleOpen: true },
      ),
    ).toBeNull();
  });

  it('leaves "?" with a modifier alone', () => {
    expect(
      runDeckKeyAction(
        { key: '?', ctrlKey: true, metaKey: false, altKey: false, target: null },
        FREE,
      ),
    ).toBeNull();
  });
});
