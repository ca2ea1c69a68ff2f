// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import {
  CONFIDENCE_FULLSCREEN_KEY,
  CONFIDENCE_MONITOR_KEY,
  OUTPUT_FULLSCREEN_KEY,
  OUTPUT_MONITOR_KEY,
  readConfidenceFullscreen,
  readConfidenceMonitorIndex,
  readOutputFullscreen,
  readOutputMonitorIndex,
  writeConfidenceFullscreen,
  writeConfidenceMonitorIndex,
  writeOutputFullscreen,
  writeOutputMonitorIndex,
} from './output-window-settings';

afterEach(() => localStorage.clear());

describe('monitor index choices', () => {
  it.each([
    ['nothing stored', null, 0, 1],
    ['a plain index', '2', 2, 2],
    ['zero', '0', 0, 0],
    ['an index past any monitor list, kept unclamped', '7', 7, 7],
    ['a negative index', '-3', 0, 1],
    ['letters', 'abc', 0, 1],
    ['digits followed by letters', '2abc', 0, 1],
    ['a fraction', '1.5', 0, 1],
    ['an empty text', '', 0, 1],
    ['spaces around digits', ' 3 ', 3, 3],
  ])('%s reads as the stored index or the default', (_case, stored, output, confidence) => {
    if (stored !== null) {
      localStorage.setItem(OUTPUT_MONITOR_KEY, stored);
      localStorage.setItem(CONFIDENCE_MONITOR_KEY, stored);
    }
    expect(readOutputMonitorIndex()).toBe(output);
    expect(readConfidenceMonitorIndex()).toBe(confidence);
  });

  it.each([
    [3, '3'],
    [0, '0'],
    [-2, '0'],
    [2.7, '2'],
    [Number.NaN, '0'],
  ])('writes %s as the decimal text %s', (index, text) => {
    writeOutputMonitorIndex(index);
    writeConfidenceMonitorIndex(index);
    expect(localStorage.getItem(OUTPUT_MONITOR_KEY)).toBe(text);
    expect(localStorage.getItem(CONFIDENCE_MONITOR_KEY)).toBe(text);
  });
});

describe('full-screen choices', () => {
  it.each([
    ['nothing stored', null, true],
    ['"1"', '1', true],
    ['"0"', '0', false],
    ['"false", which is not the off value', 'false', true],
    ['" 0" with a space', ' 0', true],
  ])('%s reads as %s', (_case, stored, on) => {
    if (stored !== null) {
      localStorage.setItem(OUTPUT_FULLSCREEN_KEY, stored);
      localStorage.setItem(CONFIDENCE_FULLSCREEN_KEY, stored);
    }
    expect(readOutputFullscreen()).toBe(on);
    expect(readConfidenceFullscreen()).toBe(on);
  });

  it('writes "1" and "0", and each window keeps its own choice', () => {
    writeOutputFullscreen(false);
    writeConfidenceFullscreen(true);
    expect(localStorage.getItem(OUTPUT_FULLSCREEN_KEY)).toBe('0');
    expect(localStorage.getItem(CONFIDENCE_FULLSCREEN_KEY)).toBe('1');
    expect(readOutputFullscreen()).toBe(false);
    expect(readConfidenceFullscreen()).toBe(true);
  });
});
