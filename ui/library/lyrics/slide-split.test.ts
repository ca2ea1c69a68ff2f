import { describe, expect, it } from 'vitest';
import { countLyricSlides, splitLyricSlides } from './slide-split';

const lines = (count: number, prefix = 'line') =>
  Array.from({ length: count }, (_, i) => `${prefix} ${i + 1}`);

describe('splitLyricSlides', () => {
  it.each([
    ['empty text', ''],
    ['blank text', '  \n \n\n\t'],
    ['header only', '[Chorus]'],
    ['headers only', 'Verse 1:\n\nChorus'],
  ])('%s gives one blank slide', (_, text) => {
    expect(splitLyricSlides(text)).toEqual([{ id: '0', label: null, lines: [' '] }]);
    expect(countLyricSlides(text)).toBe(0);
  });

  it('cuts 13 content lines into 6, 6 and 1 with the same label', () => {
    const slides = splitLyricSlides(['[Verse 1]', ...lines(13)].join('\n'));
    expect(slides.map((s) => [s.id, s.label, s.lines.length])).toEqual([
      ['0', 'Verse 1', 6],
      ['1', 'Verse 1', 6],
      ['2', 'Verse 1', 1],
    ]);
    expect(slides.flatMap((s) => s.lines)).toEqual(lines(13));
  });

  it('carries a header-only block label forward without making a slide', () => {
    expect(splitLyricSlides('[Chorus]\n\nSing it\nLoud')).toEqual([
      { id: '0', label: 'Chorus', lines: ['Sing it', 'Loud'] },
    ]);
  });

  it('labels slides before the first header null and carries labels across blocks', () => {
    const text = 'Intro line\n\nVerse 1:\nA\nB\n\nC\n\nChorus (x2)\nD';
    expect(splitLyricSlides(text)).toEqual([
      { id: '0', label: null, lines: ['Intro line'] },
      { id: '1', label: 'Verse 1', lines: ['A', 'B'] },
      { id: '2', label: 'Verse 1', lines: ['C'] },
      { id: '3', label: 'Chorus (x2)', lines: ['D'] },
    ]);
  });

  it.each([
    ['CR LF line ends', 'A\r\nB\r\n\r\nC', [['A', 'B'], ['C']]],
    ['a lone CR is not a line end', 'A\rB\n\nC', [['A\rB'], ['C']]],
    ['a blank-only line inside a block does not end it', 'A\n   \nB', [['A', 'B']]],
    ['three or more LF are one break', 'A\n\n\n\nB', [['A'], ['B']]],
    ['lines are trimmed', '  A  \n\tB', [['A', 'B']]],
    ['"[]" and "[ ]" are lyric lines', '[]\n[ ]', [['[]', '[ ]']]],
    ['"Chorus x2" is a lyric line', 'Chorus x2\nA', [['Chorus x2', 'A']]],
  ])('%s', (_, text, expected) => {
    expect(splitLyricSlides(text).map((s) => s.lines)).toEqual(expected);
  });

  it('a header line inside a block is a lyric line', () => {
    expect(splitLyricSlides('A\nChorus\nB')[0]).toEqual({
      id: '0',
      label: null,
      lines: ['A', 'Chorus', 'B'],
    });
  });
});
