// The page's single bridge connection and the one way to call the host.
// A lost connection fails the calls in flight and is opened again by the next
// call (or by the event layer when the page still has listeners).
import { BridgeConnection } from './connection';
import type { CallArgs, CallBytes, EventFrame } from './frames';
import { readShellGlobals } from './globals';
import { NOT_IN_DESKTOP_SHELL } from './texts';

export interface InvokeOptions {
  // Sent as raw bytes in a binary frame; the host sees them as args[key].
  bytes?: CallBytes;
}

export interface ConnectionObserver {
  onEvent(frame: EventFrame): void;
  // A connection that follows an earlier one has said welcome.
  onReconnected(): void;
  onClosed(refused: boolean): void;
}

let connection: BridgeConnection | null = null;
let hadConnection = false;
let nextCallId = 1;
let observer: ConnectionObserver | null = null;

export function observeConnection(next: ConnectionObserver): void {
  observer = next;
}

function currentConnection(): BridgeConnection | null {
  if (connection && !connection.closed) return connection;
  const globals = readShellGlobals();
  if (!globals) return null;
  const isReconnect = hadConnection;
  hadConnection = true;
  const opened: BridgeConnection = new BridgeConnection(globals, {
    onEvent: (frame) => observer?.onEvent(frame),
    onClosed: (refused) => {
      if (connection === opened) connection = null;
      observer?.onClosed(refused);
    },
  });
  connection = opened;
  if (isReconnect) {
    opened.ready.then(
      () => observer?.onReconnected(),
      () => {},
    );
  }
  return opened;
}

// Opens the connection when there is none and waits for the host's welcome.
export async function connect(): Promise<void> {
  const opened = currentConnection();
  if (!opened) return Promise.reject(NOT_IN_DESKTOP_SHELL);
  await opened.ready;
}

export async function invoke<T>(
  cmd: string,
  args: CallArgs = {},
  options?: InvokeOptions,
): Promise<T> {
  const opened = currentConnection();
  if (!opened) return Promise.reject(NOT_IN_DESKTOP_SHELL);
  await opened.ready;
  return (await opened.call(nextCallId++, cmd, args, options?.bytes)) as T;
}
