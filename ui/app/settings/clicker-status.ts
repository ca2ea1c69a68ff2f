// The phone clicker server as the settings page sees it, and the three calls
// that start, stop and read it.
import { invoke } from '../../core/shell';

export interface ClickerServerStatus {
  running: boolean;
  pairingCode: string | null;
  lanUrl: string | null;
}

export const CLICKER_STOPPED: ClickerServerStatus = {
  running: false,
  pairingCode: null,
  lanUrl: null,
};

const textOrNull = (value: unknown): string | null =>
  typeof value === 'string' && value !== '' ? value : null;

export function readClickerStatus(value: unknown): ClickerServerStatus {
  if (typeof value !== 'object' || value === null) return CLICKER_STOPPED;
  const raw = value as Record<string, unknown>;
  if (raw.running !== true) return CLICKER_STOPPED;
  return {
    running: true,
    pairingCode: textOrNull(raw.pairing_code),
    lanUrl: textOrNull(raw.lan_url),
  };
}

export async function clickerServerStatus(): Promise<ClickerServerStatus> {
  return readClickerStatus(await invoke<unknown>('clicker_server_status'));
}

// Started here the server belongs to the operator, not to a run deck, so
// leaving a run deck does not stop it.
export async function startClickerServer(): Promise<ClickerServerStatus> {
  return readClickerStatus(await invoke<unknown>('start_clicker_server', { deckOwned: false }));
}

export async function stopClickerServer(): Promise<ClickerServerStatus> {
  return readClickerStatus(await invoke<unknown>('stop_clicker_server', { deckOnly: false }));
}
