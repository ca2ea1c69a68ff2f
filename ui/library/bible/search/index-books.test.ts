import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchIndexBook } from './index-books';

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('fetching a book file for the index', () => {
  it.each([
    ['a file that answers', () => Promise.resolve(new Response('[[1,1,"x"]]')), '[[1,1,"x"]]'],
    ['a missing file', () => Promise.resolve(new Response('gone', { status: 404 })), null],
    ['a failed request', () => Promise.reject(new TypeError('Failed to fetch')), null],
  ])('answers %s with its text or as skipped', async (_case, answer, expected) => {
    const fetchBook = vi.fn(answer);
    vi.stubGlobal('fetch', fetchBook);
    expect(await fetchIndexBook('kjv', 'jhn')).toBe(expected);
    expect(fetchBook).toHaveBeenCalledWith('/bible/kjv/jhn.json', { credentials: 'same-origin' });
  });
});
