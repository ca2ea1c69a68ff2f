// @vitest-environment jsdom
// The start's first answers of the programs list, over a real migrated database: a
// list that mounts after they are in draws them in its first render and reads nothing
// more; one that mounted before them reads for itself, and never takes them later.
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { resetWarmLibraryCacheForTests } from '../../app/cache/warm-library-cache';
import { createProgramFunctions, liveRowClickerTokens } from '../server-functions';
import {
  loadProgramsListFirst,
  peekFirstProgramsList,
  readProgramsList,
  resetFirstProgramsListForTests,
  type FirstProgramsList,
} from './first-load';
import { useProgramsList } from './use-programs-list';

let t: TestRepositories;
let functions: ReturnType<typeof createProgramFunctions>;

beforeEach(async () => {
  t = openTestRepositories();
  functions = createProgramFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
    invoke: () => Promise.reject(new Error('no host here')),
    clickerTokens: liveRowClickerTokens(() => Promise.resolve(t.db.database)),
  });
  resetWarmLibraryCacheForTests();
  resetFirstProgramsListForTests();
  const song = await t.repos.songs.create({ title: 'Grace', lyrics: 'One\n\nTwo\n\nThree' });
  for (const title of ['Sunday', 'Easter']) {
    const { id } = await t.repos.programs.create({ title, scheduledOn: null });
    await t.repos.programs.addSong({ programId: id, songId: song.id });
  }
});
afterEach(() => {
  cleanup();
  t.close();
});

const readList = (): Promise<FirstProgramsList> => readProgramsList(t.repos.programs, functions);

const mountList = () => renderHook(() => useProgramsList(t.repos.programs, functions));

describe("the programs list's first answers", () => {
  it('are the first render of a list mounted after them, with nothing read again', async () => {
    const expected = await readList();
    void loadProgramsListFirst(readList);
    await waitFor(() => expect(peekFirstProgramsList()).not.toBeNull());
    const select = vi.spyOn(t.db.database, 'select');

    const { result } = mountList();
    expect(result.current.programs).toEqual(expected.summaries);
    expect([...result.current.pacing.values()]).toEqual(expected.pacing);
    await act(async () => {});
    expect(select).not.toHaveBeenCalled();
  });

  it('are dropped when they come after a list mounted, which reads for itself', async () => {
    let answer: (list: FirstProgramsList) => void = () => {};
    void loadProgramsListFirst(() => new Promise((done) => (answer = done)));
    const first = mountList();
    expect(first.result.current.programs).toBeNull();
    await waitFor(() => expect(first.result.current.programs).toHaveLength(2));

    answer({ summaries: [], pacing: [] });
    await act(async () => {});
    expect(peekFirstProgramsList()).toBeNull();
    first.unmount();
    const again = mountList();
    await waitFor(() => expect(again.result.current.programs).toHaveLength(2));
  });
});
