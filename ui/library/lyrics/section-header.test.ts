import { describe, expect, it } from 'vitest';
import { readSectionHeader, sectionHeaderLabel } from './section-header';

describe('sectionHeaderLabel', () => {
  it.each([
    ['Verse 1:', 'Verse 1'],
    ['[Bridge]', 'Bridge'],
    ['[ Bridge ]:', 'Bridge'],
    ['pre chorus', 'pre chorus'],
    ['Pre Chorus', 'Pre Chorus'],
    ['pre-chorus', 'pre-chorus'],
    ['Prechorus', 'Prechorus'],
    ['postchorus', 'postchorus'],
    ['Post-Chorus 2', 'Post-Chorus 2'],
    ['V2', 'V2'],
    ['c12', 'c12'],
    // A short name with a number part: lyric lines that look like this read as headers.
    ['v1 2', 'v1 2'],
    ['Chorus 2 (soft)', 'Chorus 2 (soft)'],
    ['Chorus (x2)', 'Chorus (x2)'],
    ['Verse - 3', 'Verse - 3'],
    ['Verse.3', 'Verse.3'],
    ['ENDING', 'ENDING'],
    ['Tag ()', 'Tag ()'],
    ['[Anything at all]', 'Anything at all'],
  ])('%j is a header labelled %j', (line, label) => {
    expect(sectionHeaderLabel(line)).toBe(label);
  });

  it.each([
    'Chorus x2',
    'Verse 1a',
    'V',
    'C 2',
    'Verse 1 (soft',
    'Verses',
    'Amazing grace how sweet the sound',
    '[]',
    '[ ]',
    'Verse 1::',
    'pre  chorus',
    '',
  ])('%j is a lyric line', (line) => {
    expect(sectionHeaderLabel(line)).toBeNull();
  });

  it('tells a blank bracket line apart from a lyric line for the header editor', () => {
    expect(readSectionHeader('[ ]')).toBe('');
    expect(readSectionHeader('[]')).toBeNull();
    expect(readSectionHeader('Chorus x2')).toBeNull();
  });
});
