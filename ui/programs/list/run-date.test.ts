import { describe, expect, it } from 'vitest';
import {
  dateTileParts,
  daysUntilRunDate,
  programSectionOf,
  programSectioner,
  runDateBadgeText,
  runDateTone,
} from './run-date';

// Late in the evening, so a run date read as UTC midnight would land a day off.
const NOW = new Date(2026, 2, 10, 23, 30);

describe('run dates', () => {
  it.each<[string | null, number | null, string, string]>([
    [null, null, 'No date', ''],
    ['2026-03-10', 0, 'Upcoming', 'Today'],
    ['2026-03-11', 1, 'Upcoming', 'Tomorrow'],
    ['2026-03-12', 2, 'Upcoming', 'Coming in 2 days'],
    ['2026-03-24', 14, 'Upcoming', 'Coming in 14 days'],
    ['2026-03-25', 15, 'Upcoming', 'Mar 25'],
    ['2026-03-30', 20, 'Upcoming', 'Mar 30'],
    ['2026-03-09', -1, 'Past', 'Yesterday'],
    ['2026-03-08', -2, 'Past', '2 days ago'],
    ['2026-02-24', -14, 'Past', '14 days ago'],
    ['2026-02-23', -15, 'Past', 'Feb 23'],
  ])('%s is %s days away, under %s, badge %s', (date, days, section, badge) => {
    expect(daysUntilRunDate(date, NOW)).toBe(days);
    expect(programSectionOf(date, NOW)).toBe(section);
    if (date !== null) expect(runDateBadgeText(date, NOW)).toBe(badge);
  });

  it('counts whole calendar days across a clock change', () => {
    // Whatever the machine's zone, a month holding a clock change in many
    // zones still counts one per calendar day.
    const start = new Date(2026, 2, 1, 12);
    expect(daysUntilRunDate('2026-04-01', start)).toBe(31);
    expect(daysUntilRunDate('2026-11-01', new Date(2026, 9, 1, 0, 5))).toBe(31);
  });

  it('tones the badge by distance', () => {
    expect([-1, 0, 14, 15].map(runDateTone)).toEqual(['past', 'soon', 'soon', 'later']);
  });

  it.each<[string | null, { day: number; month: string } | null]>([
    ['2026-12-05', { day: 5, month: 'DEC' }],
    ['2026-01-31', { day: 31, month: 'JAN' }],
    ['2026-13-05', null],
    ['2026-00-05', null],
    ['2026-05-32', null],
    ['5 May', null],
    [null, null],
  ])('the date tile of %s', (date, parts) => {
    expect(dateTileParts(date)).toEqual(parts);
  });

  it('sorts many programs into the sections the one rule gives', () => {
    const texts = [
      null,
      undefined,
      '',
      '5 May',
      '2026-03-10',
      '2026-03-09',
      '2026-03-11',
      '2025-12-31',
      '2027-01-01',
      '2026-02-29', // no such day: read as 1 March
      '2026-02-31',
      '2026-03-00', // read as the last of February
      '2026-03-32',
      '2026-13-01',
      '2026-00-15',
      '2028-02-29',
      '2100-02-29',
      '2000-02-29',
      '0099-06-01',
      '0000-01-01',
      '9999-12-31',
      '2026-3-10',
      ' 2026-03-10',
    ];
    const days = [
      NOW,
      new Date(2026, 2, 11, 0, 0),
      new Date(2026, 1, 28, 12),
      new Date(2026, 2, 1, 0, 1),
      new Date(2028, 1, 29, 8),
      new Date(2026, 11, 31, 23, 59),
    ];
    for (const now of days) {
      const sectionOf = programSectioner(now);
      for (const text of texts)
        expect([now, text, sectionOf(text)]).toEqual([now, text, programSectionOf(text, now)]);
    }
  });
});
