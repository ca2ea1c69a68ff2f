import { describe, expect, it } from 'vitest';
import { parseScenesWithSources, parseStoredScenes, sceneNumber } from './scene-validation';
import {
  PLACEHOLDER_WORKSPACE_ID,
  SLIDE_IMAGE_PATH_PATTERN,
  slideImagePath,
} from './slide-image-path';

const DECK = '3f2a1b0c-9d8e-4f7a-8b6c-5d4e3f2a1b0c';
const IMAGE = '7a6b5c4d-3e2f-4a1b-9c0d-e1f2a3b4c5d6';
const PATH = `${PLACEHOLDER_WORKSPACE_ID}/${DECK}/s-${IMAGE}.png`;

const text = (fields: Record<string, unknown> = {}) => ({
  id: 'title',
  type: 'text',
  x: 10,
  y: 20,
  w: 80,
  h: 30,
  text: 'Welcome',
  font: 'outfit',
  weight: 'bold',
  italic: false,
  size: 96,
  color: '#ffffff',
  align: 'center',
  valign: 'middle',
  shadow: true,
  background: null,
  ...fields,
});

const image = (fields: Record<string, unknown> = {}) => ({
  id: 'picture',
  type: 'image',
  x: 0,
  y: 0,
  w: 50,
  h: 50,
  image: { path: PATH, src: 'blob:stale' },
  fit: 'cover',
  ...fields,
});

const scene = (elements: unknown[] = [text()], fields: Record<string, unknown> = {}) => ({
  id: 'scene-1',
  background: { type: 'color', color: '#000000' },
  elements,
  ...fields,
});

const firstElement = (element: unknown) => parseStoredScenes([scene([element])])[0]?.elements[0];

describe('sceneNumber', () => {
  it.each([
    [12.3456, 12.35],
    [12.344, 12.34],
    [-0.004, 0],
    [-0.006, -0.01],
    [200, 200],
    [-100, -100],
  ])('%d in -100..200 becomes %d', (value, expected) => {
    expect(sceneNumber(value, -100, 200)).toBe(expected);
  });

  it.each([200.004, -100.001, Number.NaN, Infinity, '12'])('%j is out of -100..200', (value) => {
    expect(sceneNumber(value, -100, 200)).toBeNull();
  });
});

describe('parseStoredScenes: elements', () => {
  it('reads a text element, copying no unknown field', () => {
    expect(firstElement(text({ color: '#ABCDEF', extra: 'dropped' }))).toEqual({
      id: 'title',
      type: 'text',
      x: 10,
      y: 20,
      w: 80,
      h: 30,
      text: 'Welcome',
      font: 'outfit',
      weight: 'bold',
      italic: false,
      size: 96,
      color: '#abcdef',
      align: 'center',
      valign: 'middle',
      shadow: true,
      background: null,
    });
  });

  it.each([
    ['x is rounded to two decimals', { x: 12.3456 }, { x: 12.35 }],
    ['size is rounded to a whole number', { size: 71.6 }, { size: 72 }],
    ['a rotation is kept', { rotate: -45.678 }, { rotate: -45.68 }],
    [
      'italic and shadow count only when exactly true',
      { italic: 'yes', shadow: 1 },
      { italic: false, shadow: false },
    ],
    ['a box colour comes out lower case', { background: '#AABBCC' }, { background: '#aabbcc' }],
    ['an absent box colour is null', { background: undefined }, { background: null }],
    ['a line height is kept', { leading: 1.5 }, { leading: 1.5 }],
    ['line breaks are kept', { text: 'A\n\nB' }, { text: 'A\n\nB' }],
    ['a text of 1000 characters passes', { text: 'a'.repeat(1000) }, { text: 'a'.repeat(1000) }],
  ])('%s', (_, fields, expected) => {
    expect(firstElement(text(fields))).toMatchObject(expected);
  });

  it.each([
    ['rotation 0', { rotate: 0 }, 'rotate'],
    ['rotation 400', { rotate: 400 }, 'rotate'],
    ['rotation as text', { rotate: '45' }, 'rotate'],
    ['line height 0.5', { leading: 0.5 }, 'leading'],
    ['line height 3.5', { leading: 3.5 }, 'leading'],
  ])('an optional number that fails is dropped: %s', (_, fields, key) => {
    const element = firstElement(text(fields));
    expect(element).toBeDefined();
    expect(element).not.toHaveProperty(key);
  });

  it.each([
    ['x past the range before rounding', text({ x: 200.004 })],
    ['w below 2', text({ w: 1.99 })],
    ['h missing', text({ h: undefined })],
    ['size 11.6', text({ size: 11.6 })],
    ['size 401', text({ size: 401 })],
    ['a colour name', text({ color: 'red' })],
    ['a three-digit colour', text({ color: '#fff' })],
    ['a box colour name', text({ background: 'blue' })],
    ['a text of 1001 characters', text({ text: 'a'.repeat(1001) })],
    ['a text that is not text', text({ text: 42 })],
    ['an unknown font', text({ font: 'comic' })],
    ['an unknown weight', text({ weight: 'black' })],
    ['an unknown alignment', text({ align: 'justify' })],
    ['an unknown vertical alignment', text({ valign: 'center' })],
    ['an id with a space', text({ id: 'my title' })],
    ['an id of 41 characters', text({ id: 'a'.repeat(41) })],
    ['an unknown type', text({ type: 'shape' })],
    ['a list', [text()]],
    ['an image without a path', image({ image: { path: '', src: 'https://x/y.png' } })],
    ['an image with an unknown fit', image({ fit: 'stretch' })],
  ])('one bad element rejects the whole list: %s', (_, element) => {
    const good = scene([text({ id: 'fine' })], { id: 'good' });
    expect(parseStoredScenes([good, scene([element])])).toEqual([]);
  });

  it('reads an image element with its stored path only; opacity is optional', () => {
    expect(firstElement(image({ opacity: 49.6 }))).toEqual({
      id: 'picture',
      type: 'image',
      x: 0,
      y: 0,
      w: 50,
      h: 50,
      image: { path: PATH, src: '' },
      fit: 'cover',
      opacity: 50,
    });
    expect(firstElement(image({ opacity: 100 }))).not.toHaveProperty('opacity');
    expect(firstElement(image({ opacity: 0.5 }))).not.toHaveProperty('opacity');
  });
});

describe('parseStoredScenes: scenes, backgrounds and lists', () => {
  it.each([
    ['a colour', { type: 'color', color: '#1E3A5F' }, { type: 'color', color: '#1e3a5f' }],
    [
      'an image, dim rounded',
      { type: 'image', image: { path: PATH, src: 'x' }, fit: 'contain', dim: 40.4 },
      { type: 'image', image: { path: PATH, src: '' }, fit: 'contain', dim: 40 },
    ],
    [
      'a theme with a non-UUID theme id',
      { type: 'theme', background: 'navy', themeId: 'abc', customColor: 'red' },
      { type: 'theme', background: 'navy', themeId: null, customColor: null },
    ],
    [
      'a custom theme with its colour',
      { type: 'theme', background: 'custom', themeId: DECK, customColor: '#ABCDEF' },
      { type: 'theme', background: 'custom', themeId: DECK, customColor: '#abcdef' },
    ],
  ])('reads %s background', (_, background, expected) => {
    expect(parseStoredScenes([scene([], { background })])[0]?.background).toEqual(expected);
  });

  it.each([
    ['a custom theme without colour', { type: 'theme', background: 'custom', themeId: null }],
    ['an unknown theme background', { type: 'theme', background: 'pink' }],
    ['an image without dim', { type: 'image', image: { path: PATH, src: '' }, fit: 'cover' }],
    [
      'an image dim of 81',
      { type: 'image', image: { path: PATH, src: '' }, fit: 'cover', dim: 81 },
    ],
    ['a colour name', { type: 'color', color: 'black' }],
    ['an unknown type', { type: 'gradient' }],
    ['no background', undefined],
  ])('refuses %s', (_, background) => {
    expect(parseStoredScenes([scene([], { background })])).toEqual([]);
  });

  it('accepts the empty list and 40 scenes, refuses 41', () => {
    expect(parseStoredScenes([])).toEqual([]);
    const many = (count: number) =>
      Array.from({ length: count }, (_, i) => scene([], { id: `s${i}` }));
    expect(parseStoredScenes(many(40))).toHaveLength(40);
    expect(parseStoredScenes(many(41))).toEqual([]);
  });

  it('accepts 30 elements, refuses 31 and a repeated element id', () => {
    const elements = (count: number) =>
      Array.from({ length: count }, (_, i) => text({ id: `e${i}` }));
    expect(parseStoredScenes([scene(elements(30))])[0]?.elements).toHaveLength(30);
    expect(parseStoredScenes([scene(elements(31))])).toEqual([]);
    expect(parseStoredScenes([scene([text({ id: 'same' }), image({ id: 'same' })])])).toEqual([]);
  });

  it.each([
    ['not a list', { scenes: [] }],
    ['a text', '[]'],
    ['null', null],
    ['a scene without elements', [scene(undefined, { elements: undefined })]],
    ['a scene with a bad id', [scene([], { id: '' })]],
  ])('%s reads as no scenes', (_, value) => {
    expect(parseStoredScenes(value)).toEqual([]);
  });
});

describe('SLIDE_IMAGE_PATH_PATTERN', () => {
  it.each([
    [PATH, true],
    [`${PLACEHOLDER_WORKSPACE_ID}/${DECK}/s-${IMAGE}.JPG`, true],
    [`${PLACEHOLDER_WORKSPACE_ID}/${DECK}/s-${IMAGE}.JpEg`, true],
    [`${PLACEHOLDER_WORKSPACE_ID}/${DECK}/s-${IMAGE}.webp`, true],
    [`${PLACEHOLDER_WORKSPACE_ID}/${DECK}/s-${IMAGE}.gif`, true],
    [`local/${DECK}/s-${IMAGE}.png`, false],
    [`${PLACEHOLDER_WORKSPACE_ID}/${DECK}/${IMAGE}.png`, false],
    [`${PLACEHOLDER_WORKSPACE_ID}/${DECK}/s-${IMAGE}.bmp`, false],
    [`${PLACEHOLDER_WORKSPACE_ID}/${DECK}/s-${IMAGE}.png/x`, false],
    [`../${DECK}/s-${IMAGE}.png`, false],
    [`${PLACEHOLDER_WORKSPACE_ID}/${DECK.replace('-4f7a-', '-0f7a-')}/s-${IMAGE}.png`, false],
    [`${PLACEHOLDER_WORKSPACE_ID}/${DECK.replace('-8b6c-', '-cb6c-')}/s-${IMAGE}.png`, false],
  ])('%s matches: %s', (path, ok) => {
    expect(SLIDE_IMAGE_PATH_PATTERN.test(path)).toBe(ok);
  });

  it('builds desktop paths the stored form accepts', () => {
    const path = slideImagePath(DECK, IMAGE, 'jpeg');
    expect(path).toBe(`${PLACEHOLDER_WORKSPACE_ID}/${DECK}/s-${IMAGE}.jpeg`);
    expect(firstElement(image({ image: { path, src: '' } }))).toBeDefined();
    expect(() => slideImagePath('local', IMAGE, 'png')).toThrow();
  });
});

describe('parseScenesWithSources', () => {
  const acceptAsset = (src: unknown) =>
    typeof src === 'string' && (src === '' || src.startsWith('http://asset.localhost/'))
      ? src
      : null;
  const shown = (src: string) => image({ image: { path: PATH, src } });

  it('keeps accepted sources and empties the path', () => {
    const src = 'http://asset.localhost/media/a.png';
    const scenes = parseScenesWithSources([scene([shown(src)])], acceptAsset);
    expect(scenes?.[0]?.elements[0]).toMatchObject({ image: { path: '', src } });
  });

  it('gives the empty list for an absent value and null for anything invalid', () => {
    expect(parseScenesWithSources(undefined, acceptAsset)).toEqual([]);
    expect(parseScenesWithSources(null, acceptAsset)).toBeNull();
    expect(parseScenesWithSources([scene([text({ color: 'red' })])], acceptAsset)).toBeNull();
    expect(parseScenesWithSources([scene([shown('javascript:alert(1)')])], acceptAsset)).toBeNull();
  });

  it('lets the source check accept an empty source, drawn as a placeholder', () => {
    expect(
      parseScenesWithSources([scene([shown('')])], acceptAsset)?.[0]?.elements[0],
    ).toMatchObject({
      image: { path: '', src: '' },
    });
  });
});
