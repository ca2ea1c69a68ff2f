import { describe, expect, it } from 'vitest';
import { outputPageUrlFor } from './output-page-url';

describe('presentation page addresses', () => {
  it.each([
    ['the operator page at the root', '/', 'http://localhost:17891/output-desktop.html'],
    ['the operator page by name', '/index.html', 'http://localhost:17891/output-desktop.html'],
    [
      'the desktop page in a folder',
      '/app/index-desktop.html',
      'http://localhost:17891/app/output-desktop.html',
    ],
    ['a folder with its slash', '/app/', 'http://localhost:17891/app/output-desktop.html'],
    ['a folder without its slash', '/app', 'http://localhost:17891/app/output-desktop.html'],
  ])('%s', (_case, pathname, expected) => {
    expect(outputPageUrlFor('output', { origin: 'http://localhost:17891', pathname })).toBe(
      expected,
    );
  });

  it('names the confidence page for the confidence monitor', () => {
    expect(
      outputPageUrlFor('confidence', { origin: 'http://127.0.0.1:4000', pathname: '/index.html' }),
    ).toBe('http://127.0.0.1:4000/confidence-desktop.html');
  });
});
