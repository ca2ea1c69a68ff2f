import { createContext, useContext, type ReactNode } from 'react';
import type { DesktopRepositories } from '../repositories';

const RepositoriesContext = createContext<DesktopRepositories | null>(null);

export function RepositoriesProvider({
  repos,
  children,
}: {
  repos: DesktopRepositories;
  children: ReactNode;
}) {
  return <RepositoriesContext.Provider value={repos}>{children}</RepositoriesContext.Provider>;
}

export function useRepositories(): DesktopRepositories {
  const repos = useContext(RepositoriesContext);
  if (!repos) throw new Error('RepositoriesProvider is missing.');
  return repos;
}
