import { describe, expect, it } from 'vitest';
import { NO_TAG_FILTER, type TagFilter } from '../../programs/builder/builder-model';
import type { EntryTag } from '../../programs/repository/program-records';
import type { RunDeckItem } from './run-deck-types';
import {
  followScrollTop,
  setlistRows,
  setlistRowSubline,
  type SetlistRow,
} from './setlist-panel-model';

const OPENING: EntryTag = { label: 'Opening', color: 'blue' };
const PRAISE: EntryTag = { label: 'Praise', color: 'green' };

function entry(title: string, tag: EntryTag | null = null): RunDeckItem {
  return {
    entryId: `e-${title}`,
    song: { id: `s-${title}`, kind: 'song', title, lyrics: 'One', slideCount: 1 } as never,
    tag,
  };
}

const ENTRIES = [
  entry('Grace', OPENING),
  entry('Doxology'),
  entry('Holy', PRAISE),
  entry('Amen', OPENING),
];

/** Each row as its title, "*" for the live one, "+" for the next, "✓" for played; a fold as its text. */
function shown(rows: SetlistRow[]): string[] {
  return rows.map((row) =>
    row.kind === 'fold'
      ? row.text
      : `${row.played ? '✓' : ''}${row.item.song.title}${row.current ? '*' : ''}${row.next ? '+' : ''}`,
  );
}

describe('the setlist rows', () => {
  const focus = (...keys: string[]): TagFilter => ({ hideAll: false, focused: keys });
  it.each<[string, TagFilter, number, boolean, string[]]>([
    ['no filter', NO_TAG_FILTER, 1, false, ['✓Grace', 'Doxology*', 'Holy+', 'Amen']],
    [
      'one tag focused hides untagged rows and other tags',
      focus('blue:Opening'),
      1,
      false,
      ['✓Grace', 'Amen'],
    ],
    [
      'two tags focused',
      focus('blue:Opening', 'green:Praise'),
      0,
      false,
      ['Grace*', 'Holy', 'Amen'],
    ],
    ['all hidden', { hideAll: true, focused: [] }, 0, false, []],
    [
      'the sheet folds the played entries',
      NO_TAG_FILTER,
      2,
      true,
      ['2 played · Grace, Doxology', 'Holy*', 'Amen+'],
    ],
    [
      'nothing to fold at the first entry',
      NO_TAG_FILTER,
      0,
      true,
      ['Grace*', 'Doxology+', 'Holy', 'Amen'],
    ],
    [
      'the fold holds only the played rows the filter shows',
      focus('blue:Opening'),
      3,
      true,
      ['1 played · Grace', 'Amen*'],
    ],
    ['a focus with no played row left has no fold', focus('green:Praise'), 2, true, ['Holy*']],
  ])('%s', (_case, filter, songIndex, foldPlayed, expected) => {
    expect(shown(setlistRows({ entries: ENTRIES, songIndex, filter, foldPlayed }))).toEqual(
      expected,
    );
  });
});

describe('a row’s sub-line', () => {
  it.each([
    [
      { current: true, slideCount: 4 },
      { ready: true, slideIndex: 0 },
      'Starts here · slide 1 of 4',
    ],
    [
      { current: true, slideCount: 4 },
      { ready: false, slideIndex: 2 },
      'Now playing · slide 3 of 4',
    ],
    [{ current: false, slideCount: 1 }, { ready: false, slideIndex: 2 }, '1 slide'],
    [{ current: false, slideCount: 0 }, { ready: true, slideIndex: 0 }, '0 slides'],
  ])('%o at %o reads "%s"', (row, place, text) => {
    expect(setlistRowSubline(row, place)).toBe(text);
  });
});

describe('following the live row', () => {
  const list = { top: 100, height: 300, scrollTop: 200 };
  it.each([
    ['inside the list', { top: 150, height: 40 }, null],
    ['touching both edges', { top: 100, height: 300 }, null],
    ['cut off at the bottom', { top: 380, height: 40 }, 200 + 280 - 56],
    ['above the top', { top: 60, height: 40 }, 200 - 40 - 56],
    ['near the start of the list', { top: 90, height: 40 }, 200 - 10 - 56],
    ['never above the list start', { top: -200, height: 40 }, 0],
  ])('a row %s', (_case, row, top) => {
    expect(followScrollTop(list, row)).toBe(top);
  });
});
