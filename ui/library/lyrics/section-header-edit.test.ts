import { describe, expect, it } from 'vitest';
import { setLyricSectionHeader } from './section-header-edit';

// Offsets: "Verse 2:" 0-7, A 9, B 11, first break 12-13, C 14, D 16, second break 17-18,
// "[Chorus]" 19-26, third break 27-28, E 29.
const TEXT = 'Verse 2:\nA\nB\n\nC\nD\n\n[Chorus]\n\nE';

describe('setLyricSectionHeader', () => {
  it.each([
    {
      name: 'replaces a written header with the bracket form',
      text: TEXT,
      cursor: 10,
      label: 'Chorus',
      lyrics: '[Chorus]\nA\nB\n\nC\nD\n\n[Chorus]\n\nE',
      at: 8,
    },
    {
      name: 'puts a header before a block without one',
      text: TEXT,
      cursor: 16,
      label: 'Bridge',
      lyrics: 'Verse 2:\nA\nB\n\n[Bridge]\nC\nD\n\n[Chorus]\n\nE',
      at: 22,
    },
    {
      name: 'removes a header and keeps the block',
      text: TEXT,
      cursor: 0,
      label: null,
      lyrics: 'A\nB\n\nC\nD\n\n[Chorus]\n\nE',
      at: 0,
    },
    {
      name: 'a cursor at the start of a break belongs to the block before it',
      text: TEXT,
      cursor: 12,
      label: 'Tag',
      lyrics: '[Tag]\nA\nB\n\nC\nD\n\n[Chorus]\n\nE',
      at: 5,
    },
    {
      name: 'a cursor inside a break belongs to the block after it',
      text: TEXT,
      cursor: 13,
      label: 'Tag',
      lyrics: 'Verse 2:\nA\nB\n\n[Tag]\nC\nD\n\n[Chorus]\n\nE',
      at: 19,
    },
    {
      name: 'removing the header of a header-only block takes it out with its blank lines',
      text: TEXT,
      cursor: 22,
      label: null,
      lyrics: 'Verse 2:\nA\nB\n\nC\nD\n\nE',
      at: 19,
    },
    {
      name: 'removing the only block of a text leaves it empty',
      text: '\n\n[Chorus]\n\n',
      cursor: 4,
      label: '',
      lyrics: '',
      at: 0,
    },
    {
      name: 'the empty text gets the header alone',
      text: '',
      cursor: 5,
      label: 'Verse 1',
      lyrics: '[Verse 1]',
      at: 9,
    },
    {
      name: 'a block of blanks is replaced by the header alone',
      text: 'A\n\n   \n\nB',
      cursor: 4,
      label: 'Chorus',
      lyrics: 'A\n\n[Chorus]\n\nB',
      at: 11,
    },
    {
      name: 'no header and no label changes nothing',
      text: 'A\nB',
      cursor: 2,
      label: null,
      lyrics: 'A\nB',
      at: 2,
    },
    {
      name: 'a blank bracket line counts as the header',
      text: '[ ]\nA',
      cursor: 5,
      label: 'Verse',
      lyrics: '[Verse]\nA',
      at: 7,
    },
    {
      name: 'CR LF is converted before the cursor is placed; cursors are clamped',
      text: 'A\r\n\r\nB',
      cursor: 99,
      label: 'Coda',
      lyrics: 'A\n\n[Coda]\nB',
      at: 9,
    },
    {
      name: 'a negative cursor is the start',
      text: 'Chorus\nA',
      cursor: -4,
      label: 'Hook',
      lyrics: '[Hook]\nA',
      at: 6,
    },
  ])('$name', ({ text, cursor, label, lyrics, at }) => {
    expect(setLyricSectionHeader(text, cursor, label)).toEqual({ lyrics, cursor: at });
  });
});
