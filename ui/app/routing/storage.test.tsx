// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  columnStorageKey,
  readColumnLayout,
  writeColumnLayout,
} from '../../core/layout/column-storage';
import { SIDEBAR_STORAGE_KEY, useSidebarCollapsed } from './use-sidebar-collapsed';

beforeEach(() => window.localStorage.clear());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('column layout storage', () => {
  it.each<[string, string | null, Record<string, number> | undefined]>([
    ['nothing stored', null, undefined],
    ['a stored layout', '{"left":30,"right":70}', { left: 30, right: 70 }],
    ['a value that is not a number', '{"left":"x","right":70}', undefined],
    ['text that is not JSON', '{left', undefined],
    ['an array', '[30,70]', undefined],
    ['an empty object', '{}', undefined],
  ])('reads %s', (_name, stored, layout) => {
    if (stored !== null) window.localStorage.setItem('quarn-cols:shell-2', stored);
    expect(readColumnLayout('shell-2')).toEqual(layout);
  });

  it('writes under quarn-cols:<id> and reads it back', () => {
    writeColumnLayout('program-builder', { left: 56, right: 44 });
    expect(columnStorageKey('program-builder')).toBe('quarn-cols:program-builder');
    expect(window.localStorage.getItem('quarn-cols:program-builder')).toBe(
      '{"left":56,"right":44}',
    );
    expect(readColumnLayout('program-builder')).toEqual({ left: 56, right: 44 });
  });

  it('falls back to the defaults when storage refuses', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('storage disabled');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('storage disabled');
    });
    expect(readColumnLayout('shell-2')).toBeUndefined();
    expect(() => writeColumnLayout('shell-2', { left: 20, right: 80 })).not.toThrow();
  });
});

describe('useSidebarCollapsed', () => {
  it.each<[string | null, boolean]>([
    [null, false],
    ['collapsed', true],
    ['open', false],
    ['something else', false],
  ])('stored %j starts collapsed=%s', (stored, collapsed) => {
    if (stored !== null) window.localStorage.setItem(SIDEBAR_STORAGE_KEY, stored);
    const { result } = renderHook(() => useSidebarCollapsed());
    expect(result.current[0]).toBe(collapsed);
  });

  it('stores every change', () => {
    const { result } = renderHook(() => useSidebarCollapsed());
    act(() => result.current[1](true));
    expect(window.localStorage.getItem(SIDEBAR_STORAGE_KEY)).toBe('collapsed');
    act(() => result.current[1](false));
    expect(window.localStorage.getItem(SIDEBAR_STORAGE_KEY)).toBe('open');
    expect(result.current[0]).toBe(false);
  });

  it('stays open and usable when storage refuses', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('storage disabled');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('storage disabled');
    });
    const { result } = renderHook(() => useSidebarCollapsed());
    expect(result.current[0]).toBe(false);
    act(() => result.current[1](true));
    expect(result.current[0]).toBe(true);
  });
});
