import { describe, expect, it } from 'vitest';
import { formatRunTime, formatTimeOfDay } from './clock-text';

describe('formatRunTime', () => {
  it.each([
    [0, '0:00'],
    [999, '0:00'],
    [1000, '0:01'],
    [59_999, '0:59'],
    [60_000, '1:00'],
    [61_500, '1:01'],
    // An hour and more stays in minutes.
    [3_725_000, '62:05'],
    // A clock that went backwards shows no negative time.
    [-5000, '0:00'],
  ])('%d ms reads %s', (elapsedMs, text) => {
    expect(formatRunTime(elapsedMs)).toBe(text);
  });
});

describe('formatTimeOfDay', () => {
  it('shows hour and two-digit minutes in the given locale', () => {
    const at = new Date(2026, 0, 4, 21, 5, 42);
    expect(formatTimeOfDay(at, 'en-GB')).toBe('21:05');
    // The space before the day half is a narrow no-break space in newer ICU data.
    expect(formatTimeOfDay(at, 'en-US')).toMatch(/^9:05\s?PM$/u);
  });
});
