// The builder's derived rules over small setlists written out by hand.
import { describe, expect, it } from 'vitest';
import type { EntryTag, OwnedProgram, ProgramItem } from '../repository/program-records';
import {
  countLine,
  defaultSetlistTheme,
  isHidden,
  NO_TAG_FILTER,
  parseDragPayload,
  planMove,
  pressAllTags,
  pressTag,
  restorableEntries,
  setlistDropIndex,
  tagsInUse,
  type TagFilter,
} from './builder-model';

const praise: EntryTag = { label: 'Praise', color: 'green' };
const opening: EntryTag = { label: 'Opening', color: 'blue' };

function song(id: string, slides: number, themeId: string | null, tag: EntryTag | null = null) {
  return {
    entryId: `e-${id}`,
    position: 0,
    song: { id, themeId } as ProgramItem['song'],
    slideDeckId: null,
    slideDeckTitle: null,
    mediaId: null,
    scenes: [],
    cue: { id, kind: 'song', slideCount: slides } as ProgramItem['cue'],
    tag,
  } as ProgramItem;
}

function media(id: string, kind: string, tag: EntryTag | null = null): ProgramItem {
  return {
    ...song(id, 1, null, tag),
    song: null,
    slideDeckId: kind === 'slides' ? id : null,
    mediaId: kind === 'slides' ? null : id,
    cue: { id, kind, slideCount: 1 } as ProgramItem['cue'],
  };
}

const focusPraise: TagFilter = { hideAll: false, focused: ['green:Praise'] };

describe('the tag filter', () => {
  const items = [song('a', 2, null, praise), song('b', 3, null), song('c', 1, null, opening)];

  it.each<[string, TagFilter, boolean[]]>([
    ['no filter', NO_TAG_FILTER, [false, false, false]],
    ['hide all', { hideAll: true, focused: [] }, [true, true, true]],
    ['only Praise', focusPraise, [false, true, true]],
    [
      'Praise and Opening',
      { hideAll: false, focused: ['green:Praise', 'blue:Opening'] },
      [false, true, false],
    ],
  ])('%s', (_name, filter, hidden) => {
    expect(items.map((item) => isHidden(item, filter))).toEqual(hidden);
  });

  it('lists the tags in first-appearance order with counts and entry ids', () => {
    const used = tagsInUse([...items, song('d', 1, null, praise)]);
    expect(used.map(({ key, count, entryIds }) => [key, count, entryIds])).toEqual([
      ['green:Praise', 2, ['e-a', 'e-d']],
      ['blue:Opening', 1, ['e-c']],
    ]);
  });

  it('"All" hides all, clears focused tags, and shows all again; a tag pill toggles its key', () => {
    expect(pressAllTags(NO_TAG_FILTER)).toEqual({ hideAll: true, focused: [] });
    expect(pressAllTags({ hideAll: true, focused: [] })).toEqual(NO_TAG_FILTER);
    expect(pressAllTags(focusPraise)).toEqual(NO_TAG_FILTER);
    expect(pressTag({ hideAll: true, focused: [] }, 'green:Praise')).toEqual(focusPraise);
    expect(pressTag(focusPraise, 'green:Praise')).toEqual(NO_TAG_FILTER);
  });
});

describe('moves skip hidden rows', () => {
  // Praise, (hidden), (hidden), Praise, (hidden)
  const items = [
    song('a', 1, null, praise),
    song('b', 1, null),
    song('c', 1, null, opening),
    song('d', 1, null, praise),
    song('e', 1, null),
  ];
  it.each<
    [string, string, 'up' | 'down', TagFilter, { index: number; targetPlace: number } | null]
  >([
    ['down past two hidden rows', 'e-a', 'down', focusPraise, { index: 4, targetPlace: 3 }],
    ['up past two hidden rows', 'e-d', 'up', focusPraise, { index: 0, targetPlace: 0 }],
    ['down with nothing shown below', 'e-d', 'down', focusPraise, null],
    ['up from the top', 'e-a', 'up', NO_TAG_FILTER, null],
    ['down one without a filter', 'e-b', 'down', NO_TAG_FILTER, { index: 3, targetPlace: 2 }],
    ['an entry not in the list', 'e-x', 'up', NO_TAG_FILTER, null],
  ])('%s', (_name, entryId, direction, filter, plan) => {
    expect(planMove(items, entryId, direction, filter)).toEqual(plan);
  });
});

describe('drops', () => {
  const rows = [
    { top: 0, height: 68 },
    { top: 76, height: 68 },
    { top: 152, height: 68 },
  ];
  it.each<[number, number]>([
    [10, 0],
    [34, 1], // exactly the first middle: not below the pointer
    [90, 1], // between the first and second rows' middles: lands second
    [200, 3],
  ])('at y %d lands at %d', (y, index) => {
    expect(setlistDropIndex(rows, y)).toBe(index);
  });

  const id = '3f2504e0-4f89-41d3-9a0c-0305e82c3301';
  it.each<[string, unknown]>([
    [JSON.stringify({ kind: 'library', songId: id }), { kind: 'library', songId: id }],
    [JSON.stringify({ kind: 'setlist', entryId: id }), { kind: 'setlist', entryId: id }],
    [JSON.stringify({ kind: 'library', entryId: id }), null],
    [JSON.stringify({ kind: 'setlist', entryId: 'not-a-uuid' }), null],
    [JSON.stringify({ kind: 'files', songId: id }), null],
    ['https://example.org/a.png', null],
    ['null', null],
  ])('reads %s', (text, payload) => {
    expect(parseDragPayload(text)).toEqual(payload);
  });
});

describe('the count line and the default theme', () => {
  it.each<[string, ProgramItem[], string]>([
    ['empty', [], '0 entries'],
    ['one song', [song('a', 1, null)], '1 entry · 1 slides'],
    [
      'songs and media',
      [song('a', 4, null), song('b', 3, null), media('m', 'image')],
      '3 entries · 7 slides · 1 media',
    ],
    ['media only: no summary', [media('m', 'video')], '1 entry'],
  ])('%s', (_name, items, line) => {
    expect(countLine(items)).toBe(line);
  });

  it.each<[string, ProgramItem[], string | null]>([
    [
      'the theme most songs use',
      [song('a', 1, 't1'), song('b', 1, 't2'), song('c', 1, 't1')],
      't1',
    ],
    ['a tie', [song('a', 1, 't1'), song('b', 1, 't2')], null],
    ['no songs', [media('m', 'image')], null],
  ])('%s', (_name, items, theme) => {
    expect(defaultSetlistTheme(items)).toBe(theme);
  });
});

describe('what an undo puts back', () => {
  it('records kind, reference, place in the full list and tag of each removed entry', () => {
    const program = {
      items: [
        song('a', 1, null),
        media('deck', 'slides', opening),
        song('b', 1, null, praise),
        media('pic', 'image'),
      ],
    } as OwnedProgram;
    expect(restorableEntries(program, ['e-pic', 'e-deck', 'e-b'])).toEqual([
      { kind: 'slides', refId: 'deck', index: 1, tag: { label: 'Opening', color: 'blue' } },
      { kind: 'song', refId: 'b', index: 2, tag: { label: 'Praise', color: 'green' } },
      { kind: 'media', refId: 'pic', index: 3, tag: null },
    ]);
  });
});
