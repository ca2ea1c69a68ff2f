import { describe, expect, it } from 'vitest';
import { scenesForDisplay, scenesForStorage, sceneSummaryLines } from './scene-forms';
import type { SceneElement, SlideScene } from './scene-types';

const ref = { path: 'ws/deck/s-img.png', src: 'http://asset.localhost/img.png' };

const textElement = (id: string, text: string): SceneElement => ({
  id,
  type: 'text',
  x: 0,
  y: 0,
  w: 10,
  h: 10,
  text,
  font: 'outfit',
  weight: 'regular',
  italic: false,
  size: 48,
  color: '#ffffff',
  align: 'left',
  valign: 'top',
  shadow: false,
  background: null,
});

const SCENES: SlideScene[] = [
  {
    id: 'a',
    background: { type: 'image', image: ref, fit: 'cover', dim: 20 },
    elements: [
      { id: 'img', type: 'image', x: 1, y: 2, w: 3, h: 4, image: ref, fit: 'contain', opacity: 50 },
      textElement('t', 'Hi'),
    ],
  },
  { id: 'b', background: { type: 'color', color: '#000000' }, elements: [] },
];

describe('scenesForStorage and scenesForDisplay', () => {
  it.each([
    ['storage keeps only paths', scenesForStorage, { path: ref.path, src: '' }],
    ['display keeps only sources', scenesForDisplay, { path: '', src: ref.src }],
  ])('%s, in the background and the elements, and changes nothing else', (_, convert, expected) => {
    const converted = convert(SCENES);
    expect(converted[0]?.background).toEqual({
      type: 'image',
      image: expected,
      fit: 'cover',
      dim: 20,
    });
    expect(converted[0]?.elements[0]).toEqual({ ...SCENES[0]?.elements[0], image: expected });
    expect(converted[0]?.elements[1]).toEqual(SCENES[0]?.elements[1]);
    expect(converted[1]).toEqual(SCENES[1]);
  });

  it('copies rather than changing the given list', () => {
    const before = structuredClone(SCENES);
    scenesForStorage(SCENES);
    scenesForDisplay(SCENES);
    expect(SCENES).toEqual(before);
  });
});

describe('sceneSummaryLines', () => {
  const scene = (...texts: string[]) => ({
    elements: texts.map((t, i) => textElement(`e${i}`, t)),
  });

  it.each([
    [
      'three text elements, blank lines skipped',
      scene('Hello', 'A\n\nB', 'C'),
      3,
      ['Hello', 'A', 'B'],
    ],
    ['a larger limit', scene('Hello', 'A\n\nB', 'C'), 10, ['Hello', 'A', 'B', 'C']],
    ['lines are trimmed', scene('  padded  \n\t'), 3, ['padded']],
    ['no text', { elements: SCENES[0]?.elements.slice(0, 1) ?? [] }, 3, []],
    ['a line of 80 characters stays', scene('x'.repeat(80)), 3, ['x'.repeat(80)]],
    ['a line of 81 becomes 79 and an ellipsis', scene('y'.repeat(81)), 3, [`${'y'.repeat(79)}…`]],
    ['a limit of 0', scene('Hello'), 0, []],
  ])('%s', (_, value, limit, expected) => {
    expect(sceneSummaryLines(value, limit)).toEqual(expected);
  });
});
