// @vitest-environment jsdom
// The server functions' repositories: one object for the page's life, over
// the page's database handle, and the one a screen's server functions use
// rather than the object the screens are handed.
import { cleanup, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { OUTSIDE_DESKTOP_MESSAGE } from '../../core/db';
import { RepositoriesProvider } from '../../core/db/repositories-context';
import { openMigratedDatabase } from '../../core/db/testing/sqlite-database';
import { useProgramsListFunctions } from '../../programs/list/list-functions-context';
import { getRepositories } from '../../programs/repositories';
import { createDesktopRepositories } from './desktop-repositories';
import { openTestRepositories, rowOf } from './testing/test-repositories';

const closers: (() => void)[] = [];
afterEach(() => {
  cleanup();
  for (const close of closers.splice(0)) close();
});

describe('getRepositories', () => {
  // Runs first in the file: no test database has taken the slot yet, so this
  // is the object a page gets from importing its repositories.
  it('answers one object for the page, over the page’s own database handle', async () => {
    const page = createDesktopRepositories();
    const first = getRepositories();
    expect(getRepositories()).toBe(first);
    expect(first).not.toBe(page);
    expect(Object.keys(first).sort()).toEqual(Object.keys(page).sort());
    // Outside the desktop shell the page's handle refuses with its own text:
    // the memoised object reaches that handle, not some other database.
    await expect(first.programs.listSummaries()).rejects.toThrow(OUTSIDE_DESKTOP_MESSAGE);
    expect(getRepositories()).toBe(first);
  });

  it('is what a screen’s server functions run over, not the screens’ object', async () => {
    const screens = openMigratedDatabase();
    closers.push(() => screens.close());
    const screenRepos = createDesktopRepositories({ database: screens.database });
    const served = openTestRepositories();
    closers.push(() => served.close());
    const original = await served.repos.programs.create({ title: 'Sunday', scheduledOn: null });

    const wrapper = ({ children }: { children: ReactNode }) => (
      <RepositoriesProvider repos={screenRepos}>{children}</RepositoriesProvider>
    );
    const { result, rerender } = renderHook(() => useProgramsListFunctions(), { wrapper });
    const functions = result.current;
    const { programId } = await functions.duplicateProgramFn({ programId: original.id });

    expect(rowOf(served.db, 'programs', programId)).toMatchObject({ title: 'Sunday copy' });
    expect(screens.sqlite.prepare('SELECT COUNT(*) AS n FROM programs').get()).toEqual({ n: 0 });
    rerender();
    expect(result.current).toBe(functions);
  });
});
