import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BIBLE_BOOKS } from './books';

type Loading = typeof import('./book-loading');

// A stand-in for the page's own origin: answers every book file with a one-verse book
// naming its path, and counts what was asked for.
function bookServer(refuse: (url: string) => boolean = () => false) {
  const requests: { url: string; init: RequestInit | undefined }[] = [];
  const fetchBook = vi.fn((url: string, init?: RequestInit) => {
    requests.push({ url, init });
    if (refuse(url)) return Promise.resolve(new Response('not found', { status: 404 }));
    return Promise.resolve(Response.json([[1, 1, url]]));
  });
  vi.stubGlobal('fetch', fetchBook);
  return { requests, urls: () => requests.map((request) => request.url) };
}

// Each test starts from an empty cache: the cache lives in the module.
async function freshLoading(): Promise<Loading> {
  vi.resetModules();
  return import('./book-loading');
}

const slugs = BIBLE_BOOKS.map((book) => book.slug);

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('loadBibleBook', () => {
  let loading: Loading;
  beforeEach(async () => {
    loading = await freshLoading();
  });

  it('fetches the book file from the own origin with same-origin credentials', async () => {
    const server = bookServer();
    await expect(loading.loadBibleBook('kjv', 'jhn')).resolves.toEqual([
      [1, 1, '/bible/kjv/jhn.json'],
    ]);
    expect(server.requests).toEqual([
      { url: '/bible/kjv/jhn.json', init: { credentials: 'same-origin' } },
    ]);
  });

  it('answers a second load of the same book from the cache', async () => {
    const server = bookServer();
    const first = await loading.loadBibleBook('kjv', 'jhn');
    expect(await loading.loadBibleBook('kjv', 'jhn')).toBe(first);
    expect(server.urls()).toEqual(['/bible/kjv/jhn.json']);
  });

  it('keys the cache by the id as given, so another spelling is another entry', async () => {
    const server = bookServer();
    await loading.loadBibleBook('kjv', 'gen');
    await loading.loadBibleBook('KJV', 'gen');
    await loading.loadBibleBook('web', 'gen');
    expect(server.urls()).toEqual([
      '/bible/kjv/gen.json',
      '/bible/KJV/gen.json',
      '/bible/web/gen.json',
    ]);
  });

  it('drops the least recently used book when the 33rd distinct book arrives', async () => {
    expect(loading.BIBLE_BOOK_CACHE_SIZE).toBe(32);
    const server = bookServer();
    for (const slug of slugs.slice(0, 33)) await loading.loadBibleBook('bsb', slug);
    expect(server.requests.length).toBe(33);
    // Books 2..33 are still held; book 1 is gone and must be fetched again.
    for (const slug of slugs.slice(1, 33)) await loading.loadBibleBook('bsb', slug);
    expect(server.requests.length).toBe(33);
    await loading.loadBibleBook('bsb', slugs[0] as string);
    expect(server.urls().slice(33)).toEqual([`/bible/bsb/${slugs[0]}.json`]);
  });

  it('makes a cached book the newest when it is loaded again', async () => {
    const server = bookServer();
    for (const slug of slugs.slice(0, 32)) await loading.loadBibleBook('bsb', slug);
    await loading.loadBibleBook('bsb', slugs[0] as string); // a hit: now the newest
    await loading.loadBibleBook('bsb', slugs[32] as string); // pushes out the second book
    expect(server.requests.length).toBe(33);
    await loading.loadBibleBook('bsb', slugs[0] as string);
    expect(server.requests.length).toBe(33);
    await loading.loadBibleBook('bsb', slugs[1] as string);
    expect(server.urls().slice(33)).toEqual([`/bible/bsb/${slugs[1]}.json`]);
  });

  it('does not cache a failed fetch: the next load asks again', async () => {
    let refusing = true;
    const server = bookServer(() => refusing);
    await expect(loading.loadBibleBook('kjv', 'rev')).rejects.toThrow(
      /^Unable to load Bible text$/,
    );
    refusing = false;
    await expect(loading.loadBibleBook('kjv', 'rev')).resolves.toHaveLength(1);
    expect(server.requests.length).toBe(2);
  });

  it.each([
    ['the network fails', () => Promise.reject(new TypeError('Failed to fetch'))],
    ['the body is not JSON', () => Promise.resolve(new Response('<html>', { status: 200 }))],
    ['the server answers 500', () => Promise.resolve(new Response('', { status: 500 }))],
  ])('fails with its own sentence when %s', async (_, answer) => {
    vi.stubGlobal('fetch', vi.fn(answer));
    await expect(loading.loadBibleBook('kjv', 'gen')).rejects.toThrow(
      /^Unable to load Bible text$/,
    );
  });

  it.each([
    ['..', 'gen'],
    ['kjv/../..', 'gen'],
    ['kjv?x=1', 'gen'],
    ['', 'gen'],
    ['kjv', '../../index.html'],
    ['kjv', 'GEN'],
    ['kjv', 'tob'],
  ])('refuses %j / %j without making a request', async (translation, slug) => {
    const server = bookServer();
    await expect(loading.loadBibleBook(translation, slug)).rejects.toThrow(
      'Unable to load Bible text',
    );
    expect(server.requests).toEqual([]);
  });
});

describe('loadOfflineBibleBook', () => {
  let loading: Loading;
  beforeEach(async () => {
    loading = await freshLoading();
  });

  it('lower-cases the id and fetches every time, with no cache', async () => {
    const server = bookServer();
    await loading.loadOfflineBibleBook('KJV', 'gen');
    await loading.loadOfflineBibleBook('kjv', 'gen');
    expect(server.requests).toEqual([
      { url: '/bible/kjv/gen.json', init: { credentials: 'same-origin' } },
      { url: '/bible/kjv/gen.json', init: { credentials: 'same-origin' } },
    ]);
  });

  it.each(['niv', 'mbb', 'asnd', 'tglulb', 'iloulb', 'xyz'])(
    'refuses %s, whose text does not ship, before fetching',
    async (translation) => {
      const server = bookServer();
      await expect(loading.loadOfflineBibleBook(translation, 'gen')).rejects.toThrow(
        /^This translation is not available offline\.$/,
      );
      expect(server.requests).toEqual([]);
    },
  );

  it('fails with its own sentence when the file cannot be fetched', async () => {
    bookServer(() => true);
    await expect(loading.loadOfflineBibleBook('web', 'gen')).rejects.toThrow(
      /^Could not load Bible text\.$/,
    );
    await expect(loading.loadOfflineBibleBook('web', 'xyz')).rejects.toThrow(
      /^Could not load Bible text\.$/,
    );
  });
});
