// A keyed store of loaded values with subscribers; the run deck keeps its
// library panel here. It holds state shared by every reader of the page, all
// on the page's one script thread.

export const QUERY_CACHE_MAX_KEYS = 10;

// Insertion order is eviction order: the first key written goes first.
const values = new Map<string, unknown>();
const listeners = new Map<string, Set<() => void>>();
const prefetching = new Set<string>();

export function readQueryCache<T>(key: string): T | null {
  return values.has(key) ? (values.get(key) as T) : null;
}

export function hasQueryCache(key: string): boolean {
  return values.has(key);
}

/** Stores without notifying; a present key keeps its place in the order. */
export function writeQueryCache<T>(key: string, value: T): void {
  if (!values.has(key) && values.size >= QUERY_CACHE_MAX_KEYS) {
    const oldest = values.keys().next();
    if (oldest.done !== true) values.delete(oldest.value);
  }
  values.set(key, value);
}

export function deleteQueryCache(key: string): void {
  values.delete(key);
}

export function subscribeQuery(key: string, listener: () => void): () => void {
  let set = listeners.get(key);
  if (set === undefined) {
    set = new Set();
    listeners.set(key, set);
  }
  set.add(listener);
  return () => {
    const current = listeners.get(key);
    current?.delete(listener);
    if (current?.size === 0) listeners.delete(key);
  };
}

export function notifyQuery(key: string): void {
  for (const listener of [...(listeners.get(key) ?? [])]) listener();
}

export function updateCachedQuery<T>(key: string, updater: (current: T) => T): void {
  if (!values.has(key)) return;
  values.set(key, updater(values.get(key) as T));
  notifyQuery(key);
}

export function prefetchQuery<T>(key: string, loader: () => Promise<T>): void {
  if (values.has(key) || prefetching.has(key)) return;
  prefetching.add(key);
  loader().then(
    (value) => {
      writeQueryCache(key, value);
      prefetching.delete(key);
    },
    () => {
      prefetching.delete(key);
    },
  );
}

/** Forgets every key, listener and prefetch; for tests only. */
export function resetQueryCacheForTests(): void {
  values.clear();
  listeners.clear();
  prefetching.clear();
}
