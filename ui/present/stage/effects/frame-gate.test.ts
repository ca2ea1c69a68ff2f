// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { shouldSkipFrame } from './frame-gate';

afterEach(() => {
  document.body.innerHTML = '';
});

function focus(html: string): void {
  document.body.innerHTML = html;
  document.querySelector<HTMLElement>('[data-focus]')?.focus();
}

describe('shouldSkipFrame', () => {
  it.each([
    ['a text input', '<input data-focus />', true],
    ['a search field', '<input type="search" data-focus />', true],
    ['a number field', '<input type="number" data-focus />', true],
    ['a text area', '<textarea data-focus></textarea>', true],
    ['a selection list', '<select data-focus><option>a</option></select>', true],
    ['an editable element', '<div contenteditable="true" tabindex="0" data-focus></div>', true],
    ['a button inside a dialog', '<div role="dialog"><button data-focus>OK</button></div>', true],
    ['a plain button', '<button data-focus>Go</button>', false],
    ['a checkbox', '<input type="checkbox" data-focus />', false],
    ['a range slider', '<input type="range" data-focus />', false],
    [
      'an element made not editable',
      '<div contenteditable="false" tabindex="0" data-focus></div>',
      false,
    ],
    ['nothing', '<p>text</p>', false],
  ])('with focus on %s: %s', (_name, html, skipped) => {
    focus(html);
    expect(shouldSkipFrame(document, 640, 360)).toBe(skipped);
  });

  it.each([
    [0, 360],
    [640, 0],
    [Number.NaN, 360],
  ])('skips a stage of %f × %f', (width, height) => {
    expect(shouldSkipFrame(document, width, height)).toBe(true);
  });

  it('skips while the page is hidden', () => {
    const state = Object.getOwnPropertyDescriptor(Document.prototype, 'visibilityState')!;
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    try {
      expect(shouldSkipFrame(document, 640, 360)).toBe(true);
    } finally {
      Object.defineProperty(document, 'visibilityState', state);
    }
    expect(shouldSkipFrame(document, 640, 360)).toBe(false);
  });
});
