import { describe, expect, it } from 'vitest';
import { readImportedMediaList } from './imported-media';

describe('readImportedMediaList', () => {
  const good = { relativePath: 'a/b.png', fileName: 'b.png', mimeType: 'image/png' };

  it.each([
    ['not a list', { 0: good }, []],
    ['null', null, []],
    ['an empty list', [], []],
    ['a record without its name', [{ relativePath: 'a/b.png', mimeType: 'image/png' }], []],
    ['an empty relative path', [{ ...good, relativePath: '' }], []],
    ['a numeric MIME type', [{ ...good, mimeType: 7 }], []],
    ['an empty MIME type, kept', [{ ...good, mimeType: '' }], [{ ...good, mimeType: '' }]],
  ])('%s', (_, value, expected) => {
    expect(readImportedMediaList(value)).toEqual(expected);
  });

  it('drops extra keys and keeps the order of the good records', () => {
    const second = { relativePath: 'c/d.mp4', fileName: 'd.mp4', mimeType: 'video/mp4' };
    expect(readImportedMediaList([{ ...good, extra: 1 }, 'x', second])).toEqual([good, second]);
  });
});
