// @vitest-environment jsdom
// The deck's LAN share status, polled every few seconds: an answer that reads as
// the status shown leaves the deck as it is; a changed one is shown.
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createClickerCommands } from './clicker-commands';
import { LAN_STATUS_POLL_MS, useDesktopLanShare } from './use-desktop-lan-share';

const RUNNING = {
  running: true,
  port: 17_900,
  pairing_code: '123456',
  lan_url: 'http://192.0.2.10:17900/?code=123456',
  lan_base_url: 'http://192.0.2.10:17900',
  present_token: 'token',
};

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('useDesktopLanShare', () => {
  it('keeps the shown status through polls that answer the same, and shows a change', async () => {
    // The host's answer as the bridge hands it over: a fresh object on every call.
    let answer: Record<string, unknown> = { ...RUNNING };
    const invoke = <T>() => Promise.resolve({ ...answer } as T);
    const commands = createClickerCommands(invoke, () => true);
    const { result } = renderHook(() => useDesktopLanShare(commands, true));
    await act(() => vi.advanceTimersByTimeAsync(0));
    const shown = result.current.status;
    expect(shown).toEqual(RUNNING);

    await act(() => vi.advanceTimersByTimeAsync(LAN_STATUS_POLL_MS * 3));
    // The same object: React then leaves the deck's tree as it was drawn.
    expect(result.current.status).toBe(shown);

    answer = { ...RUNNING, pairing_code: '654321' };
    await act(() => vi.advanceTimersByTimeAsync(LAN_STATUS_POLL_MS));
    expect(result.current.status.pairing_code).toBe('654321');
  });
});
