import { describe, expect, it } from 'vitest';
import {
  newImageOverlay,
  newTextOverlay,
  newYouTubeOverlay,
  overlayDisplayName,
  overlayDraftKey,
} from './overlay-defaults';
import { parseOverlayItem, type OverlayItem } from './overlay-model';

const CHOICE = {
  mediaId: '7a1c2d3e-4b5a-4697-9a7b-6c5d4e3f2a11',
  title: 'Church logo',
  src: 'http://localhost:17891/asset/%2Fdata%2Flogo.png',
  path: 'logo.png',
};

describe('new items', () => {
  it('makes text and image items that survive storage unchanged, key order included', () => {
    for (const item of [newTextOverlay(0), newImageOverlay(CHOICE, 0)]) {
      expect(JSON.stringify(parseOverlayItem(item))).toBe(JSON.stringify(item));
    }
  });

  it('gives each item a fresh id and a numbered name', () => {
    const [a, b] = [newTextOverlay(2), newTextOverlay(2)];
    expect(a.id).not.toBe(b.id);
    expect(a).toMatchObject({ name: 'Text 3', text: 'New text', x: 5, y: 78, w: 52, h: 12 });
    expect(newYouTubeOverlay(0)).toMatchObject({ name: 'YouTube 1', videoId: '', w: 80, h: 45 });
  });

  it('names an image after its media title, else by number', () => {
    expect(newImageOverlay(CHOICE, 4)).toMatchObject({
      name: 'Church logo',
      image: { mediaId: CHOICE.mediaId, fit: 'contain', title: 'Church logo' },
    });
    expect(newImageOverlay({ ...CHOICE, title: '' }, 4).name).toBe('Image 5');
    expect(newImageOverlay({ ...CHOICE, title: 'x'.repeat(99) }, 0).name).toHaveLength(80);
  });

  it('keys a draft by program', () => {
    expect(overlayDraftKey('p1')).toBe('quarn-overlay-draft:p1');
  });
});

describe('overlayDisplayName', () => {
  const unnamed = <T extends OverlayItem>(item: T): T => ({ ...item, name: '  ' });
  it.each<[string, OverlayItem, string]>([
    ['a given name, trimmed', { ...newTextOverlay(0), name: ' Lower third ' }, 'Lower third'],
    [
      'a text by its first line',
      { ...unnamed(newTextOverlay(0)), text: '\n Welcome \nsecond' },
      'Welcome',
    ],
    [
      'a long first line, cut',
      { ...unnamed(newTextOverlay(0)), text: 'a'.repeat(30) },
      `${'a'.repeat(28)}…`,
    ],
    [
      'a first line of exactly 28',
      { ...unnamed(newTextOverlay(0)), text: 'b'.repeat(28) },
      'b'.repeat(28),
    ],
    ['a text of spaces', { ...unnamed(newTextOverlay(0)), text: '   ' }, 'Text'],
    [
      'a player by its video',
      { ...unnamed(newYouTubeOverlay(0)), videoId: 'dQw4w9WgXcQ' },
      'YouTube dQw4w9WgXcQ',
    ],
    ['an image by its title', unnamed(newImageOverlay({ ...CHOICE, title: ' Logo ' }, 0)), 'Logo'],
    ['an image without a title', unnamed(newImageOverlay({ ...CHOICE, title: '' }, 0)), 'Image'],
  ])('%s', (_label, item, name) => {
    expect(overlayDisplayName(item)).toBe(name);
  });
});
