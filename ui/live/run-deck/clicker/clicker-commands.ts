// The five LAN clicker host commands as the run deck calls them. Outside the
// desktop shell there is no server: every wrapper answers the stopped status
// and the activity touch does nothing.
import { isPlainObject } from '../../../library/themes/look-reader';
import type { HostInvoke } from '../../../programs/server-functions/program-functions';

export interface ClickerServerStatus {
  running: boolean;
  port: number | null;
  pairing_code: string | null;
  lan_url: string | null;
  lan_base_url: string | null;
  present_token: string | null;
}

export const STOPPED_CLICKER_STATUS: ClickerServerStatus = {
  running: false,
  port: null,
  pairing_code: null,
  lan_url: null,
  lan_base_url: null,
  present_token: null,
};

const textOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

/** A host answer read field by field; anything unreadable is the stopped status. */
export function readClickerServerStatus(value: unknown): ClickerServerStatus {
  if (!isPlainObject(value)) return STOPPED_CLICKER_STATUS;
  return {
    running: value.running === true,
    port: typeof value.port === 'number' ? value.port : null,
    pairing_code: textOrNull(value.pairing_code),
    lan_url: textOrNull(value.lan_url),
    lan_base_url: textOrNull(value.lan_base_url),
    present_token: textOrNull(value.present_token),
  };
}

export interface ClickerCommands {
  startClickerServer(deckOwned?: boolean): Promise<ClickerServerStatus>;
  stopClickerServer(deckOnly?: boolean): Promise<ClickerServerStatus>;
  clickerServerStatus(): Promise<ClickerServerStatus>;
  rotateClickerCode(): Promise<ClickerServerStatus>;
  touchClickerServerActivity(): Promise<void>;
}

export function createClickerCommands(invoke: HostInvoke, inShell: () => boolean): ClickerCommands {
  const call = async (cmd: string, args?: Record<string, unknown>) =>
    inShell() ? readClickerServerStatus(await invoke<unknown>(cmd, args)) : STOPPED_CLICKER_STATUS;
  return {
    startClickerServer: (deckOwned = false) => call('start_clicker_server', { deckOwned }),
    stopClickerServer: (deckOnly = false) => call('stop_clicker_server', { deckOnly }),
    clickerServerStatus: () => call('clicker_server_status'),
    rotateClickerCode: () => call('rotate_clicker_code'),
    touchClickerServerActivity: async () => {
      if (inShell()) await invoke('touch_clicker_server_activity');
    },
  };
}
