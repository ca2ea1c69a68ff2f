// A hook over the query cache: cached data shows at once, a reload replaces
// it, and a failed reload leaves cached data on screen without an error.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  deleteQueryCache,
  hasQueryCache,
  readQueryCache,
  subscribeQuery,
  writeQueryCache,
} from './query-cache';

export interface CachedQuery<T> {
  data: T | null;
  error: string;
  retry: () => void;
}

const UNABLE_TO_LOAD = 'Unable to load';

function messageOf(error: unknown): string {
  const text = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return text === '' ? UNABLE_TO_LOAD : text;
}

interface QueryState<T> {
  key: string;
  attempt: number;
  data: T | null;
  error: string;
}

export function useCachedQuery<T>(loader: () => Promise<T>, key: string): CachedQuery<T> {
  const [state, setState] = useState<QueryState<T>>(() => ({
    key,
    attempt: 0,
    data: readQueryCache<T>(key),
    error: '',
  }));
  // A new key starts from its own cached value (or nothing) before its load.
  if (state.key !== key) {
    setState({ key, attempt: state.attempt, data: readQueryCache<T>(key), error: '' });
  }
  const loaderRef = useRef(loader);
  useEffect(() => {
    loaderRef.current = loader;
  });

  useEffect(
    () =>
      subscribeQuery(key, () => {
        if (!hasQueryCache(key)) return;
        setState((previous) =>
          previous.key === key ? { ...previous, data: readQueryCache<T>(key) } : previous,
        );
      }),
    [key],
  );

  const { attempt } = state;
  useEffect(() => {
    let current = true;
    const wasCached = hasQueryCache(key);
    loaderRef.current().then(
      (value) => {
        if (!current) return;
        writeQueryCache(key, value);
        setState((previous) => ({ ...previous, data: value, error: '' }));
      },
      (failure: unknown) => {
        // Cached data stays on screen when a reload fails.
        if (current && !wasCached)
          setState((previous) => ({ ...previous, error: messageOf(failure) }));
      },
    );
    return () => {
      current = false;
    };
  }, [key, attempt]);

  const retry = useCallback(() => {
    deleteQueryCache(key);
    setState((previous) => ({ ...previous, attempt: previous.attempt + 1, data: null, error: '' }));
  }, [key]);

  return { data: state.data, error: state.error, retry };
}
