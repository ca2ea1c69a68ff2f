// The editor's document changes: the item and slide caps refuse with their
// sentences and leave the document as it was, copies get new ids within the
// frame limits, and the saved title is cleaned.
import { describe, expect, it } from 'vitest';
import type { SceneElement } from '../scene-types';
import { scenes, textScene } from '../testing/scenes';
import {
  addElements,
  copyElement,
  insertScene,
  nudgeElement,
  titleToSave,
  TOO_MANY_ITEMS,
  TOO_MANY_SLIDES,
  type DeckDocument,
} from './deck-document';

const item = textScene('x').elements[0]!;
const items = (count: number): SceneElement[] =>
  Array.from({ length: count }, (_, n) => ({ ...item, id: `e${n}` }));
const withItems = (count: number): DeckDocument => ({
  title: 'T',
  scenes: [{ ...textScene('s0'), elements: items(count) }],
});

describe('deck document', () => {
  it.each([
    ['a 30th item', 29, 1, true],
    ['a 31st item', 30, 1, false],
    ['two items where one fits', 29, 2, false],
  ])('adds %s only within the cap', (_case, held, added, ok) => {
    const change = addElements(withItems(held), 0, items(added));
    if (ok) expect(change.ok && change.doc.scenes[0]!.elements).toHaveLength(held + added);
    else expect(change).toEqual({ ok: false, message: TOO_MANY_ITEMS });
  });

  it('refuses a 41st slide and inserts a 40th after the current one', () => {
    expect(insertScene({ title: 'T', scenes: scenes(40) }, 0, textScene('new'))).toEqual({
      ok: false,
      message: TOO_MANY_SLIDES,
    });
    const change = insertScene({ title: 'T', scenes: scenes(39) }, 1, textScene('new'));
    expect(change.ok && change.doc.scenes.map((scene) => scene.id).slice(0, 4)).toEqual([
      's0',
      's1',
      'new',
      's2',
    ]);
  });

  it.each([
    [
      'copies 2 % further with a new id',
      () => copyElement(item, 2),
      { x: item.x + 2, y: item.y + 2 },
    ],
    [
      'keeps a copy within 200 %',
      () => copyElement({ ...item, x: 199, y: 199 }, 2),
      { x: 200, y: 200 },
    ],
    ['keeps a nudge within -100 %', () => nudgeElement({ ...item, x: -99 }, -5, 0), { x: -100 }],
  ])('%s', (_case, make, box) => {
    const moved = make();
    expect(moved).toMatchObject({ ...box, w: item.w, h: item.h, type: item.type });
  });

  it('gives each copy a fresh id', () => {
    const copies = [copyElement(item, 2), copyElement(item, 4)];
    expect(new Set([item.id, ...copies.map((copy) => copy.id)]).size).toBe(3);
  });

  it.each([
    ['  Easter  ', 'Easter'],
    ['   ', 'Untitled slides'],
    ['x'.repeat(205), 'x'.repeat(200)],
  ])('saves the title %j as %j', (title, saved) => {
    expect(titleToSave(title)).toBe(saved);
  });
});
