// The run deck's LAN share: the phone server's status, read now and every
// 3 s so the deck shows what the server really does (the idle watchdog may
// stop it), a toggle that starts it as the deck's own or stops it, and the
// keep-awake touch. A server this hook started stops when the deck goes.
import { dequal } from 'dequal';
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  STOPPED_CLICKER_STATUS,
  type ClickerCommands,
  type ClickerServerStatus,
} from './clicker-commands';

export const LAN_STATUS_POLL_MS = 3000;
export const START_SHARE_ERROR = 'Could not start network sharing.';
export const STOP_SHARE_ERROR = 'Could not stop network sharing.';

export interface DesktopLanShareState {
  status: ClickerServerStatus;
  pending: boolean;
  error: string | null;
  touchActivity: () => void;
  startShare: () => Promise<void>;
  stopShare: () => Promise<void>;
  toggleShare: () => Promise<void>;
}

/** The host's own words when it gave any (a plain string or an error's message). */
export function shareFailureText(error: unknown, fallback: string): string {
  if (typeof error === 'string' && error.trim() !== '') return error;
  if (error instanceof Error && error.message.trim() !== '') return error.message;
  return fallback;
}

export function useDesktopLanShare(
  commands: ClickerCommands,
  enabled: boolean,
): DesktopLanShareState {
  const [status, setShownStatus] = useState<ClickerServerStatus>(STOPPED_CLICKER_STATUS);
  // The poll answers a new object every 3 s; one that reads as the status shown
  // keeps it, so the whole deck (and any sheet open on it) is not drawn again
  // for nothing.
  const setStatus = useCallback((answer: ClickerServerStatus) => {
    setShownStatus((shown) => (dequal(shown, answer) ? shown : answer));
  }, []);
  const [pending, setPending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const startedHere = useRef(false);
  const mounted = useRef(true);
  const statusRef = useRef(status);
  useEffect(() => {
    statusRef.current = status;
  });

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (!enabled) return;
    const refresh = () =>
      commands.clickerServerStatus().then(
        (answer) => mounted.current && setStatus(answer),
        () => mounted.current && setStatus(STOPPED_CLICKER_STATUS),
      );
    void refresh();
    const timer = setInterval(() => void refresh(), LAN_STATUS_POLL_MS);
    return () => clearInterval(timer);
  }, [commands, enabled, setStatus]);

  // Only a server this deck started stops with it, so one the settings page
  // started keeps running.
  useEffect(
    () => () => {
      if (startedHere.current)
        void commands
          .stopClickerServer(true)
          .catch((reason: unknown) =>
            console.error('Stopping the deck-owned share failed:', reason),
          );
    },
    [commands],
  );

  const touchActivity = useCallback(() => {
    void commands
      .touchClickerServerActivity()
      .catch((reason: unknown) => console.error('Touching the clicker server failed:', reason));
  }, [commands]);

  const startShare = useCallback(async () => {
    setPending(true);
    setError(null);
    try {
      const answer = await commands.startClickerServer(true);
      startedHere.current = true;
      if (mounted.current) setStatus(answer);
      touchActivity();
    } catch (reason) {
      console.error('Starting network sharing failed:', reason);
      if (mounted.current) setError(shareFailureText(reason, START_SHARE_ERROR));
    } finally {
      if (mounted.current) setPending(false);
    }
  }, [commands, setStatus, touchActivity]);

  const stopShare = useCallback(async () => {
    setPending(true);
    setError(null);
    try {
      const answer = await commands.stopClickerServer(false);
      startedHere.current = false;
      if (mounted.current) setStatus(answer);
    } catch (reason) {
      console.error('Stopping network sharing failed:', reason);
      if (mounted.current) setError(shareFailureText(reason, STOP_SHARE_ERROR));
    } finally {
      if (mounted.current) setPending(false);
    }
  }, [commands, setStatus]);

  const toggleShare = useCallback(
    () => (statusRef.current.running ? stopShare() : startShare()),
    [startShare, stopShare],
  );

  return { status, pending, error, touchActivity, startShare, stopShare, toggleShare };
}
