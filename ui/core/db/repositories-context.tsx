// The page's one repositories object, handed down through React. The ground
// cannot name its type (every feature adds its own repositories to it), so
// each layer reads it through its own typed hook: `useRepositories` in
// library/repositories.ts, programs/repositories.ts and live/repositories.ts.
// The composition root builds the object, whose type extends every one of them.
import { createContext, useContext, type ReactNode } from 'react';

const RepositoriesContext = createContext<object | null>(null);

export function RepositoriesProvider({ repos, children }: { repos: object; children: ReactNode }) {
  return <RepositoriesContext.Provider value={repos}>{children}</RepositoriesContext.Provider>;
}

/** The provided repositories, as the calling layer's view of them. */
export function useRepositoriesAs<T extends object>(): T {
  const repos = useContext(RepositoriesContext);
  if (!repos) throw new Error('RepositoriesProvider is missing.');
  return repos as T;
}
