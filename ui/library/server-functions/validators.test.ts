import { describe, expect, it } from 'vitest';
import {
  parseClientId,
  parseProgramId,
  parseRunDate,
  parseStepDirection,
  withoutBlank,
} from './validators';

describe('parseRunDate', () => {
  it.each([
    [null, null],
    [undefined, null],
    ['   ', null],
    [' 2026-05-03 ', '2026-05-03'],
    ['2024-02-29', '2024-02-29'],
    ['2100-12-31', '2100-12-31'],
    ['2020-01-01', '2020-01-01'],
  ])('reads %j as %j', (value, expected) => {
    expect(parseRunDate(value)).toBe(expected);
  });

  it.each([
    ['2025-02-30'],
    ['2019-12-31'],
    ['2101-01-01'],
    ['2026-5-3'],
    ['2026-05-03T00:00'],
    [20260503],
    [{}],
  ])('refuses %j', (value) => {
    expect(() => parseRunDate(value)).toThrow('Enter a valid date');
  });
});

describe('id and live checks', () => {
  it.each([
    ['0f1e2d3c-4b5a-4697-8a7b-6c5d4e3f2a1b', true],
    ['0F1E2D3C-4B5A-1697-BA7B-6C5D4E3F2A1B', true],
    ['0f1e2d3c-4b5a-0697-8a7b-6c5d4e3f2a1b', false],
    ['0f1e2d3c-4b5a-4697-ca7b-6c5d4e3f2a1b', false],
    ['theme-void', false],
  ])('parseProgramId(%j) accepts: %s', (value, ok) => {
    if (ok) expect(parseProgramId(value)).toBe(value);
    else expect(() => parseProgramId(value)).toThrow('Program not found');
  });

  it('checks client ids and step directions with one sentence', () => {
    expect(parseClientId('abc_DEF-12')).toBe('abc_DEF-12');
    for (const bad of ['short', 'x'.repeat(81), 'has space1', 7])
      expect(() => parseClientId(bad)).toThrow('Unable to update projection');
    expect(parseStepDirection('prev')).toBe('prev');
    expect(() => parseStepDirection('back')).toThrow('Unable to update projection');
  });

  it("drops a passage's blank flag", () => {
    expect(withoutBlank({ reference: 'John 3:16', blank: true })).toEqual({
      reference: 'John 3:16',
    });
  });
});
