// The run deck's LAN share: whether the phone server runs, a toggle that
// starts it as the deck's own (so leaving the deck stops it) or stops it,
// and the keep-awake touch the deck sends on every move.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { HostInvoke } from '../../../programs/server-functions/program-functions';
import type { DesktopLanShare } from '../run-deck-types';

const LAN_SHARE_ERROR = 'Could not change network sharing.';

function isRunning(status: unknown): boolean {
  return (
    typeof status === 'object' &&
    status !== null &&
    (status as { running?: unknown }).running === true
  );
}

export function useDeskLanShare(invoke: HostInvoke): {
  share: DesktopLanShare;
  touch: () => void;
} {
  const [active, setActive] = useState(false);
  const [pending, setPending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mounted = useRef(true);
  const activeRef = useRef(false);
  useEffect(() => {
    activeRef.current = active;
  });

  useEffect(() => {
    mounted.current = true;
    invoke<unknown>('clicker_server_status').then(
      (status) => mounted.current && setActive(isRunning(status)),
      () => {},
    );
    return () => {
      mounted.current = false;
      // Only a server this deck started stops with it.
      void invoke('stop_clicker_server', { deckOnly: true }).catch(() => {});
    };
  }, [invoke]);

  const onToggle = useCallback(() => {
    setPending(true);
    setError(null);
    const call = activeRef.current
      ? invoke<unknown>('stop_clicker_server', { deckOnly: false })
      : invoke<unknown>('start_clicker_server', { deckOwned: true });
    call.then(
      (status) => {
        if (!mounted.current) return;
        setActive(isRunning(status));
        setPending(false);
      },
      () => {
        if (!mounted.current) return;
        setError(LAN_SHARE_ERROR);
        setPending(false);
      },
    );
  }, [invoke]);

  const touch = useCallback(() => {
    if (activeRef.current) void invoke('touch_clicker_server_activity').catch(() => {});
  }, [invoke]);

  return { share: { active, pending, error, onToggle }, touch };
}
