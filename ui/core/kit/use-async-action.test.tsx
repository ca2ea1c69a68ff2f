// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { ASYNC_ACTION_FALLBACK, useAsyncAction, type AsyncAction } from './use-async-action';

afterEach(cleanup);

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('useAsyncAction', () => {
  it.each<[string, AsyncAction, string, string | undefined]>([
    [
      'a text answer becomes the error',
      () => Promise.resolve('Title is required.'),
      'Title is required.',
      'Title is required.',
    ],
    ['no answer leaves no error', () => Promise.resolve(), '', undefined],
    [
      'a throw gives its message',
      () => Promise.reject(new Error('Disk full')),
      'Disk full',
      'Disk full',
    ],
    [
      'a throw without a message gives the fallback',
      () => Promise.reject(new Error('')),
      ASYNC_ACTION_FALLBACK,
      ASYNC_ACTION_FALLBACK,
    ],
    [
      'a refusal text from the host is its own message',
      () => Promise.reject('not allowed'),
      'not allowed',
      'not allowed',
    ],
    [
      'a thrown non-error gives the fallback',
      () => Promise.reject({ code: 3 }),
      ASYNC_ACTION_FALLBACK,
      ASYNC_ACTION_FALLBACK,
    ],
  ])('%s', async (_name, action, error, answer) => {
    const { result } = renderHook(() => useAsyncAction());
    let answered: string | undefined;
    await act(async () => {
      answered = await result.current.run(action);
    });
    expect(answered).toBe(answer);
    expect(result.current.error).toBe(error);
    expect(result.current.pending).toBe(false);
  });

  it('is pending while the action runs and clears an earlier error on start', async () => {
    const { result } = renderHook(() => useAsyncAction());
    act(() => result.current.setError('old'));
    const gate = deferred<void>();
    let running!: Promise<string | undefined>;
    act(() => {
      running = result.current.run(() => gate.promise);
    });
    expect(result.current.pending).toBe(true);
    expect(result.current.error).toBe('');
    await act(async () => {
      gate.resolve();
      await running;
    });
    expect(result.current.pending).toBe(false);
  });

  it('tells the action the component is gone and sets nothing after unmount', async () => {
    const { result, unmount } = renderHook(() => useAsyncAction());
    const gate = deferred<void>();
    const seenMounted: boolean[] = [];
    let running!: Promise<string | undefined>;
    act(() => {
      running = result.current.run(async (isMounted) => {
        seenMounted.push(isMounted());
        await gate.promise;
        seenMounted.push(isMounted());
        return 'too late';
      });
    });
    const before = result.current;
    unmount();
    gate.resolve();
    // The answer still reaches the caller; only the state is left alone.
    expect(await running).toBe('too late');
    expect(seenMounted).toEqual([true, false]);
    expect(result.current).toBe(before);
    expect(result.current.error).toBe('');
  });
});
