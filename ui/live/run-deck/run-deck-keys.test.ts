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
  const keys = [' ', 'ArrowRight', 'ArrowLeft', 'b', '.', 'm', 'F7', '?'];
  // "!" marks a key whose default is prevented.
  const table: {
    context: string;
    given: Partial<RunDeckKeyContext>;
    target?: EventTarget;
    expected: (string | null)[];
  }[] = [
    {
      context: 'nothing open',
      given: {},
      expected: [
        'next!',
        'next!',
        'previous!',
        'toggleBlackout',
        'toggleBlackout',
        null,
        'toggleBible!',
        'toggleShortcuts!',
      ],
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
    { context: 'Bible mode', given: { bibleOpen: true }, expected: keys.map(() => null) },
    {
      context: 'shortcut list',
      given: { shortcutsOpen: true },
      expected: [null, null, null, null, null, null, null, 'toggleShortcuts!'],
    },
  ];
  it.each(table)('$context', ({ given, target, expected }) => {
    expect(keys.map((key) => press(key, given, target ?? null))).toEqual(expected);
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
