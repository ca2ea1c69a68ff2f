// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import type { SlideScene } from '../scene-types';
import {
  clearSlideDraft,
  draftScenesToRestore,
  loadSlideDraft,
  saveSlideDraft,
  slideDraftKey,
} from './slide-draft';

const PATH =
  '00000000-0000-4000-8000-000000000001/5b3f1c2a-9d4e-4f6a-8b7c-1d2e3f4a5b6c/s-0f9e8d7c-6b5a-4c3d-9e1f-2a3b4c5d6e7f.png';
const scene: SlideScene = {
  id: 'one',
  background: {
    type: 'image',
    image: { path: PATH, src: 'http://x/asset/a.png' },
    fit: 'cover',
    dim: 0,
  },
  elements: [],
};

afterEach(() => localStorage.clear());

describe('slide drafts', () => {
  it('stores scenes in their stored form and reads them back', () => {
    saveSlideDraft('d1', [scene]);
    const draft = loadSlideDraft('d1');
    expect(JSON.parse(draft!.scenesJson)).toEqual([
      { ...scene, background: { ...scene.background, image: { path: PATH, src: '' } } },
    ]);
    clearSlideDraft('d1');
    expect(localStorage.getItem(slideDraftKey('d1'))).toBeNull();
  });

  it.each([
    ['not JSON', '{oops'],
    ['null', 'null'],
    ['a list', '[1]'],
    ['no time', JSON.stringify({ scenesJson: '[]' })],
    ['a time that is no time', JSON.stringify({ scenesJson: '[]', savedAt: 'soon' })],
  ])('reads a stored value that is %s as no draft', (_case, stored) => {
    localStorage.setItem(slideDraftKey('d2'), stored);
    expect(loadSlideDraft('d2')).toBeNull();
  });

  it.each([
    ['newer than the deck', '2026-01-02T00:00:00.000Z', '2026-01-01T00:00:00.000Z', true],
    ['older than the deck', '2026-01-01T00:00:00.000Z', '2026-01-02T00:00:00.000Z', false],
    ['as old as the deck', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z', false],
    ['beside a deck without a time', '2026-01-01T00:00:00.000Z', null, true],
  ])('restores a draft %s only when it is newer', (_case, savedAt, updatedAt, restored) => {
    const draft = {
      scenesJson: JSON.stringify([{ ...scene, background: { type: 'color', color: '#000000' } }]),
      savedAt,
    };
    expect(draftScenesToRestore(draft, updatedAt) !== null).toBe(restored);
  });

  it.each([['[]'], ['[{"id":"bad"}]'], ['not json']])(
    'never restores unusable scenes %s',
    (scenesJson) => {
      expect(
        draftScenesToRestore({ scenesJson, savedAt: '2030-01-01T00:00:00.000Z' }, null),
      ).toBeNull();
    },
  );
});
