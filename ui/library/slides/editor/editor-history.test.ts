import { describe, expect, it } from 'vitest';
import {
  beginDrag,
  commitEdit,
  commitHistory,
  endDrag,
  redoHistory,
  startHistory,
  undoHistory,
  type EditorHistory,
} from './editor-history';

function undoAll<T>(history: EditorHistory<T>): { steps: number; first: T } {
  let steps = 0;
  let current = history;
  for (;;) {
    const back = undoHistory(current);
    if (back === current) return { steps, first: current.present };
    current = back;
    steps++;
  }
}

describe('editor history', () => {
  it.each([
    ['one key within 1200 ms merges', ['title', 'title', 'title'], [0, 500, 1200], 1],
    ['the same key after 1.2 s is a new step', ['title', 'title'], [0, 1201], 2],
    ['different keys never merge', ['text:a', 'text:b'], [0, 10], 2],
    ['changes without a key never merge', [null, null], [0, 10], 2],
  ])('%s', (_case, keys, times, steps) => {
    let history = startHistory(0);
    keys.forEach((key, index) => {
      history = commitHistory(history, index + 1, key, times[index]);
    });
    expect(history.present).toBe(keys.length);
    expect(undoAll(history)).toEqual({ steps, first: 0 });
  });

  it('keeps the newest 100 of 101 separate edits', () => {
    let history = startHistory(0);
    for (let value = 1; value <= 101; value++) history = commitHistory(history, value);
    expect(undoAll(history)).toEqual({ steps: 100, first: 1 });
  });

  it('counts a whole pointer drag as one step, and an idle drag as none', () => {
    let history = commitHistory(startHistory('a'), 'b');
    history = beginDrag(history);
    for (const value of ['c', 'd', 'e']) history = commitHistory(history, value, 'nudge:x');
    history = endDrag(history);
    expect(history.present).toBe('e');
    expect(undoHistory(history).present).toBe('b');
    expect(undoAll(history).steps).toBe(2);
    expect(endDrag(beginDrag(history)).past).toEqual(history.past);
  });

  it('lands a change that arrives during a drag beneath it, as a step of its own', () => {
    // Lists of letters: the drag appends 'd', the late change appends 'p'.
    let history = beginDrag(startHistory(['a']));
    history = commitHistory(history, ['a', 'd']);
    history = commitEdit(history, (present) => [...present, 'p']);
    expect(history.present).toEqual(['a', 'd', 'p']);
    history = endDrag(history);
    expect(history.present).toEqual(['a', 'd', 'p']);
    expect(undoHistory(history).present).toEqual(['a', 'p']);
    expect(undoHistory(undoHistory(history)).present).toEqual(['a']);
    // Outside a drag it is a plain commit of the changed present.
    const plain = commitEdit(startHistory(['a']), (present) => [...present, 'p'], 'k', 5);
    expect(plain).toEqual(commitHistory(startHistory(['a']), ['a', 'p'], 'k', 5));
  });

  it('redoes what was undone until a new change clears it', () => {
    let history = commitHistory(commitHistory(startHistory(0), 1), 2);
    history = undoHistory(undoHistory(history));
    expect(redoHistory(history).present).toBe(1);
    expect(redoHistory(redoHistory(history)).present).toBe(2);
    history = commitHistory(redoHistory(history), 7);
    expect(redoHistory(history)).toBe(history);
  });
});
