import { describe, expect, it } from 'vitest';
import {
  SECTION_KINDS,
  SECTION_MENU_KINDS,
  normalizeSectionLabel,
  sectionKindOf,
} from './section-kinds';
import { buildSectionRail } from './section-rail';
import { splitLyricSlides } from './slide-split';

describe('normalizeSectionLabel', () => {
  it.each([
    ['V2', 'Verse 2'],
    ['CHORUS', 'Chorus'],
    ['[Bridge]', 'Bridge'],
    ['Chorus 02 (x2)', 'Chorus 2'],
    ['Chorus (x2)', 'Chorus'],
    ['Chorus x2', 'Chorus'],
    ['chorus (X 3)', 'Chorus'],
    ['Ending', 'Outro'],
    ['end', 'Outro'],
    ['V', 'V'],
    ['b', 'b'],
    ['B 3', 'Bridge 3'],
    ['c.4', 'Chorus 4'],
    ['pre chorus', 'Pre-Chorus'],
    ['Prechorus', 'Pre-Chorus'],
    ['post-chorus 1', 'Post-Chorus 1'],
    ['inst', 'Instrumental'],
    ['Verse 1:', 'Verse 1'],
    ['Verse - 3 (soft)', 'Verse 3 (soft)'],
    ['  my   own\tpart ', 'my own part'],
    ['Matrix 3', 'Matrix 3'],
    ['Verse 1a', 'Verse 1a'],
    ['', ''],
    [null, ''],
  ])('%j shows as %j', (label, shown) => {
    expect(normalizeSectionLabel(label)).toBe(shown);
  });
});

describe('sectionKindOf', () => {
  it.each([
    ['Verse 2', 'verse'],
    ['chorus', 'chorus'],
    ['Pre-Chorus', 'prechorus'],
    ['Post-Chorus 1', 'postchorus'],
    ['Instrumental', 'instrumental'],
    [' Coda ', 'coda'],
    ['pre chorus', 'other'],
    ['Ending', 'other'],
    ['Verses', 'other'],
    ['V2', 'other'],
    ['', 'other'],
  ])('%j is %j', (label, kind) => {
    expect(sectionKindOf(label)).toBe(kind);
  });

  it('every kind used has a table entry and the menu lists known kinds in order', () => {
    expect(SECTION_MENU_KINDS).toEqual([
      'intro',
      'verse',
      'prechorus',
      'chorus',
      'bridge',
      'interlude',
      'tag',
      'outro',
    ]);
    expect(SECTION_KINDS.chorus).toEqual({ name: 'Chorus', color: '#1ed760', colorName: 'green' });
    expect(SECTION_KINDS.other.name).toBe('Section');
  });
});

describe('buildSectionRail', () => {
  const slide = (label: string | null) => ({ label });

  it.each([
    {
      name: 'repeated sections are counted',
      labels: ['Verse 1', 'Chorus', 'Verse 2', 'Chorus'],
      rail: [
        ['Verse 1', 0, 'verse'],
        ['Chorus', 1, 'chorus'],
        ['Verse 2', 2, 'verse'],
        ['Chorus 2', 3, 'chorus'],
      ],
    },
    {
      name: 'a label that holds a digit gets its count in parentheses',
      labels: ['Verse 1', 'Chorus', 'Verse 1'],
      rail: [
        ['Verse 1', 0, 'verse'],
        ['Chorus', 1, 'chorus'],
        ['Verse 1 (2)', 2, 'verse'],
      ],
    },
    {
      name: 'consecutive slides of one label are one section; null slides open none',
      labels: [null, 'Chorus', 'Chorus', null, 'Chorus'],
      rail: [
        ['Chorus', 1, 'chorus'],
        ['Chorus 2', 4, 'chorus'],
      ],
    },
    {
      name: 'labels are shown, counted and classified normalised',
      labels: ['V2', 'Chorus (x2)', 'pre chorus', 'Verse 2', 'Ending'],
      rail: [
        ['Verse 2', 0, 'verse'],
        ['Chorus', 1, 'chorus'],
        ['Pre-Chorus', 2, 'prechorus'],
        ['Verse 2 (2)', 3, 'verse'],
        ['Outro', 4, 'outro'],
      ],
    },
    {
      name: 'an unknown label is a section of kind other',
      labels: ['Spoken word'],
      rail: [['Spoken word', 0, 'other']],
    },
  ])('$name', ({ labels, rail }) => {
    expect(buildSectionRail(labels.map(slide)).map((e) => [e.label, e.start, e.type])).toEqual(
      rail,
    );
  });

  it('works on the slides of a song', () => {
    const slides = splitLyricSlides('[Chorus]\nA\n\nVerse 1:\nB\n\nChorus (x2)\nC');
    expect(buildSectionRail(slides)).toEqual([
      { label: 'Chorus', start: 0, type: 'chorus' },
      { label: 'Verse 1', start: 1, type: 'verse' },
      { label: 'Chorus 2', start: 2, type: 'chorus' },
    ]);
  });
});
