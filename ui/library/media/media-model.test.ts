import { describe, expect, it } from 'vitest';
import {
  mediaKindLabel,
  mediaRowFromImport,
  normalizeMediaMime,
  parseMediaId,
  parseMediaTitle,
  type ImportedMedia,
} from './media-model';

describe('normalizeMediaMime', () => {
  it.each([
    [' IMAGE/JPEG ', 'image/jpeg'],
    ['image/gif', 'image/gif'],
    ['video/webm', 'video/webm'],
    ['audio/mp3', 'audio/mpeg'],
    ['audio/x-mpeg', 'audio/mpeg'],
    ['Audio/MPEG3', 'audio/mpeg'],
    ['audio/x-m4a', 'audio/mp4'],
    ['audio/m4a', 'audio/mp4'],
    ['audio/mp4', 'audio/mp4'],
    ['image/svg+xml', null],
    ['video/quicktime', null],
    ['application/octet-stream', null],
    ['', null],
  ])('%j gives %j', (mime, expected) => {
    expect(normalizeMediaMime(mime)).toBe(expected);
  });
});

describe('id, title and kind label', () => {
  it('takes a UUID as a media id and refuses anything else', () => {
    const id = '0f1e2d3c-4b5a-4697-8a7b-6c5d4e3f2a1b';
    expect(parseMediaId(id)).toBe(id);
    for (const bad of ['theme-void', '', 42, null])
      expect(() => parseMediaId(bad)).toThrow('Media not found');
  });

  it.each([
    [' Sunrise ', 'Sunrise'],
    ['x'.repeat(200), 'x'.repeat(200)],
  ])('keeps the title %j trimmed', (value, title) => {
    expect(parseMediaTitle(value)).toBe(title);
  });

  it.each([
    [7, 'Enter a title'],
    [null, 'Enter a title'],
    ['   ', 'Title must be 1 to 200 characters'],
    [`${'x'.repeat(201)}`, 'Title must be 1 to 200 characters'],
  ])('refuses the title %j', (value, sentence) => {
    expect(() => parseMediaTitle(value)).toThrow(sentence);
  });

  it.each([
    ['video', 'Video'],
    ['deck', 'Deck'],
    ['slides', 'Slides'],
    ['audio', 'Audio'],
    ['image', 'Image'],
    ['something new', 'Image'],
  ])('labels %s as %s', (kind, label) => {
    expect(mediaKindLabel(kind)).toBe(label);
  });
});

describe('mediaRowFromImport', () => {
  const answer = (fields: Record<string, unknown>) => fields as unknown as ImportedMedia;

  it.each([
    [
      'a picture with dots in its name',
      {
        relativePath: 'u1/Sunrise.final.JPG',
        fileName: 'Sunrise.final.JPG',
        mimeType: 'image/jpeg',
      },
      { title: 'Sunrise.final', kind: 'image' },
    ],
    [
      'a video',
      { relativePath: 'u2/intro.mp4', fileName: 'intro.mp4', mimeType: 'video/mp4' },
      { title: 'intro', kind: 'video' },
    ],
    [
      'an audio file',
      { relativePath: 'u3/theme.m4a', fileName: 'theme.m4a', mimeType: 'audio/mp4' },
      { title: 'theme', kind: 'audio' },
    ],
    [
      'a name that is only an extension',
      { relativePath: 'u4/.png', fileName: '.png', mimeType: 'image/png' },
      { title: '.png', kind: 'image' },
    ],
    [
      'a blank file name, falling back to file_name',
      { relativePath: 'u5/x.png', fileName: '  ', file_name: ' old.gif ', mimeType: 'image/gif' },
      { title: 'old', kind: 'image' },
    ],
    [
      'no name at all, falling back to the path with a backslash',
      { relativePath: 'u6\\clip.webm', mimeType: 'video/webm' },
      { title: 'clip', kind: 'video' },
    ],
    [
      'nothing to name it by',
      { relativePath: 'u7/', mimeType: 'application/octet-stream' },
      { title: 'upload', kind: 'image' },
    ],
  ])('names %s', (_case, fields, expected) => {
    const row = mediaRowFromImport(answer(fields));
    expect(row).toEqual({
      ...expected,
      relativePath: fields.relativePath,
      mimeType: fields.mimeType,
    });
  });
});
