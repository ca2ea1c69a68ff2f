// @vitest-environment jsdom
// The deck's applied-overlay holder over the real repositories on a migrated
// SQLite database; a plain broadcast channel object stands for a screen.
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setRepositoriesFactory } from '../../core/db/repositories-slot';
import type { DesktopRepositories } from '../../app/repositories/desktop-repositories';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../app/repositories/testing/test-repositories';
import { PRESENT_CHANNEL_NAME } from '../../present/channel/present-limits';
import { newTextOverlay } from '../../present/overlays/overlay-defaults';
import { createOverlayFunctions } from './overlay-functions';
import type { OverlaySet } from '../../present/overlays/overlay-model';
import { useAppliedOverlays } from './use-applied-overlays';

let t: TestRepositories;
let programA: string;
let programB: string;
let screen: BroadcastChannel;
let heard: unknown[];

beforeEach(async () => {
  t = openTestRepositories();
  programA = (await t.repos.programs.create({ title: 'A', scheduledOn: null })).id;
  programB = (await t.repos.programs.create({ title: 'B', scheduledOn: null })).id;
  heard = [];
  screen = new BroadcastChannel(PRESENT_CHANNEL_NAME);
  screen.onmessage = (event: MessageEvent) => heard.push(event.data);
});
afterEach(() => {
  cleanup();
  screen.close();
  t.close();
  vi.restoreAllMocks();
});

/** The live row holds a hidden one-item set of program A at revision 1. */
async function storedSet(): Promise<OverlaySet> {
  const answer = await createOverlayFunctions({ repositories: t.repos }).saveProgramOverlaysFn({
    programId: programA,
    baseRev: 0,
    hidden: true,
    items: [newTextOverlay(0)],
  });
  if (!('ok' in answer)) throw new Error(answer.error);
  return answer.set;
}

/** The real repositories with the live row's reads held until released. */
function gatedRepositories() {
  const releases: (() => void)[] = [];
  const repos: DesktopRepositories = {
    ...t.repos,
    present: {
      ...t.repos.present,
      load: async () => {
        await new Promise<void>((resolve) => releases.push(resolve));
        return t.repos.present.load();
      },
    },
  };
  const settle = async (open: () => void) => {
    await act(async () => {
      open();
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
  };
  return {
    repos,
    /** Lets the reads waiting so far go on. */
    releaseAll: () => settle(() => releases.forEach((release) => release())),
    /** Lets the read that started n-th (0-based) go on. */
    release: (n: number) => settle(() => releases[n]?.()),
    /** How many reads have started. */
    started: () => releases.length,
  };
}

/** The hook, with its server functions over `repos`. */
function mount(programId: string, enabled: boolean, repos: DesktopRepositories = t.repos) {
  setRepositoriesFactory(() => repos);
  return renderHook(
    (props: { programId: string; enabled: boolean }) =>
      useAppliedOverlays(props.programId, props.enabled),
    { initialProps: { programId, enabled } },
  );
}

describe('useAppliedOverlays', () => {
  it('waits for the deck, then loads the stored set of its program', async () => {
    const stored = await storedSet();
    const hook = mount(programA, false);
    expect(hook.result.current).toMatchObject({
      applied: { rev: 0, hidden: false, programId: programA, items: [] },
      ready: false,
    });
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(hook.result.current.ready).toBe(false);

    hook.rerender({ programId: programA, enabled: true });
    await waitFor(() => expect(hook.result.current.ready).toBe(true));
    expect(hook.result.current.applied).toEqual(stored);
  });

  it('starts a new program from its empty set and loads it afresh', async () => {
    await storedSet();
    const hook = mount(programA, true);
    await waitFor(() => expect(hook.result.current.applied.items).toHaveLength(1));

    hook.rerender({ programId: programB, enabled: true });
    expect(hook.result.current).toMatchObject({ ready: false, applied: { programId: programB } });
    const empty = hook.result.current.applied;
    hook.rerender({ programId: programB, enabled: true });
    expect(hook.result.current.applied).toBe(empty);
    await waitFor(() => expect(hook.result.current.ready).toBe(true));
    expect(hook.result.current.applied).toEqual({
      rev: 0,
      hidden: false,
      programId: programB,
      items: [],
    });
  });

  it('is ready with the set it had when the load fails, and says why', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const hook = mount('not-a-program', true);
    await waitFor(() => expect(hook.result.current.ready).toBe(true));
    expect(hook.result.current.applied).toMatchObject({ items: [], programId: 'not-a-program' });
    expect(String(logged.mock.calls[0]?.[1])).toContain('Program not found');
  });

  it('holds a published set and posts it to the screens', async () => {
    const hook = mount(programA, true);
    await waitFor(() => expect(hook.result.current.ready).toBe(true));
    const set: OverlaySet = {
      rev: 5,
      hidden: false,
      programId: programA,
      items: [newTextOverlay(0)],
    };
    act(() => hook.result.current.publishApplied(set));
    expect(hook.result.current.applied).toBe(set);
    await waitFor(() => expect(heard).toHaveLength(1));
    expect(heard[0]).toEqual({ type: 'overlays', rev: 5, hidden: false, programId: programA, set });
  });

  it('keeps a set published while an older load was still on its way', async () => {
    await storedSet();
    const gate = gatedRepositories();
    const hook = mount(programA, true, gate.repos);
    await waitFor(() => expect(gate.started()).toBe(1));
    const newer: OverlaySet = { rev: 2, hidden: false, programId: programA, items: [] };
    act(() => hook.result.current.publishApplied(newer));
    await gate.releaseAll();
    expect(hook.result.current).toMatchObject({ ready: true, applied: newer });
  });

  it('drops a late answer for a program the deck has left', async () => {
    await storedSet();
    const gate = gatedRepositories();
    const hook = mount(programA, true, gate.repos);
    await waitFor(() => expect(gate.started()).toBe(1));
    hook.rerender({ programId: programB, enabled: true });
    await waitFor(() => expect(gate.started()).toBe(2));
    // B answers first; A's answer, with A's stored item, comes after it.
    await gate.release(1);
    await gate.release(0);
    expect(hook.result.current).toMatchObject({
      ready: true,
      applied: { programId: programB, items: [] },
    });
  });
});
