// @vitest-environment jsdom
// The web view's wake lock is stood in for by a recorder of requests and
// releases, since jsdom has none.
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useScreenWakeLock } from './use-screen-wake-lock';

let log: string[];
let grants: Array<() => void>;

beforeEach(() => {
  log = [];
  grants = [];
  Object.defineProperty(navigator, 'wakeLock', {
    configurable: true,
    value: {
      request: (type: string) => {
        log.push(`request ${type}`);
        const id = grants.length + 1;
        return new Promise((resolve) => {
          grants.push(() =>
            resolve({
              release: () => {
                log.push(`release ${id}`);
                return Promise.resolve();
              },
            }),
          );
        });
      },
    },
  });
});
afterEach(() => {
  cleanup();
  Reflect.deleteProperty(navigator, 'wakeLock');
});

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

describe('useScreenWakeLock', () => {
  it('asks while enabled, asks again on becoming visible, and releases when disabled', async () => {
    const hook = renderHook(({ on }) => useScreenWakeLock(on), { initialProps: { on: false } });
    expect(log).toEqual([]);
    hook.rerender({ on: true });
    grants[0]?.();
    await settle();
    expect(log).toEqual(['request screen']);

    act(() => {
      document.dispatchEvent(new Event('visibilitychange'));
    });
    grants[1]?.();
    await settle();
    expect(log).toEqual(['request screen', 'request screen', 'release 1']);

    hook.rerender({ on: false });
    await settle();
    expect(log.at(-1)).toBe('release 2');
  });

  it('gives back at once a lock granted after unmounting', async () => {
    const hook = renderHook(() => useScreenWakeLock(true));
    hook.unmount();
    grants[0]?.();
    await settle();
    expect(log).toEqual(['request screen', 'release 1']);
  });

  it('does nothing where the web view has no wake lock', () => {
    Reflect.deleteProperty(navigator, 'wakeLock');
    expect(() => renderHook(() => useScreenWakeLock(true))).not.toThrow();
  });
});
