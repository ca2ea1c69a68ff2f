// @vitest-environment jsdom
// The query cache and the hook that reads through it.
import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  notifyQuery,
  prefetchQuery,
  readQueryCache,
  resetQueryCacheForTests,
  subscribeQuery,
  updateCachedQuery,
  writeQueryCache,
} from './query-cache';
import { useCachedQuery } from './use-cached-query';

afterEach(() => resetQueryCacheForTests());

const keys = (count: number) => Array.from({ length: count }, (_, index) => `k${index}`);

describe('query cache', () => {
  it('evicts the first of eleven keys written', () => {
    for (const key of keys(11)) writeQueryCache(key, key);
    expect(readQueryCache('k0')).toBeNull();
    expect(
      keys(11)
        .slice(1)
        .map((key) => readQueryCache(key)),
    ).toEqual(keys(11).slice(1));
  });

  it('keeps the place of a key written again', () => {
    for (const key of keys(10)) writeQueryCache(key, 1);
    writeQueryCache('k0', 2);
    writeQueryCache('new', 3);
    expect(readQueryCache('k0')).toBeNull();
    expect(readQueryCache('k1')).toBe(1);
  });

  it('notifies on update of a cached key only, never on a write', () => {
    const listener = vi.fn();
    const remove = subscribeQuery('k', listener);
    updateCachedQuery<number>('k', (n) => n + 1);
    writeQueryCache('k', 1);
    expect(listener).not.toHaveBeenCalled();
    updateCachedQuery<number>('k', (n) => n + 1);
    expect(readQueryCache('k')).toBe(2);
    expect(listener).toHaveBeenCalledTimes(1);
    remove();
    notifyQuery('k');
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it('prefetches once, stores a value and ignores a failure', async () => {
    const loader = vi.fn(() => Promise.resolve('v'));
    prefetchQuery('a', loader);
    prefetchQuery('a', loader);
    await vi.waitFor(() => expect(readQueryCache('a')).toBe('v'));
    prefetchQuery('a', loader);
    expect(loader).toHaveBeenCalledTimes(1);

    const failing = vi.fn(() => Promise.reject(new Error('no')));
    prefetchQuery('b', failing);
    await vi.waitFor(() => expect(failing).toHaveBeenCalled());
    await Promise.resolve();
    expect(readQueryCache('b')).toBeNull();
  });
});

describe('useCachedQuery', () => {
  it('shows cached data at once and keeps it, without an error, when the reload fails', async () => {
    writeQueryCache('run', ['cached']);
    const loader = vi.fn(() => Promise.reject(new Error('offline')));
    const { result } = renderHook(() => useCachedQuery(loader, 'run'));
    expect(result.current.data).toEqual(['cached']);
    await waitFor(() => expect(loader).toHaveBeenCalled());
    await act(() => Promise.resolve());
    expect(result.current).toMatchObject({ data: ['cached'], error: '' });
  });

  it('shows the error of a failed first load; retry deletes the key and loads again', async () => {
    const loader = vi
      .fn<() => Promise<string[]>>()
      .mockRejectedValueOnce(new Error(''))
      .mockResolvedValueOnce(['fresh']);
    const { result } = renderHook(() => useCachedQuery(loader, 'run'));
    await waitFor(() => expect(result.current.error).toBe('Unable to load'));
    act(() => result.current.retry());
    await waitFor(() => expect(result.current.data).toEqual(['fresh']));
    expect(result.current.error).toBe('');
    expect(readQueryCache('run')).toEqual(['fresh']);
  });

  it('takes a notified value and ignores an answer that comes after unmount', async () => {
    let answer: (value: string) => void = () => {};
    const loader = () => new Promise<string>((resolve) => (answer = resolve));
    const { result, unmount } = renderHook(() => useCachedQuery(loader, 'k'));
    act(() => {
      writeQueryCache('k', 'pushed');
      notifyQuery('k');
    });
    expect(result.current.data).toBe('pushed');
    unmount();
    await act(() => {
      answer('late');
      return Promise.resolve();
    });
    expect(readQueryCache('k')).toBe('pushed');
  });
});
