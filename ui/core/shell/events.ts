// App events between the windows, carried by the page's bridge connection.
// Each local listener has its own registration at the host; the host sends
// one frame per event to this page, and it is handed to every local handler
// of that event name.
import { connect, invoke, observeConnection } from './client';
import type { EventFrame } from './frames';

export interface ShellEvent<T> {
  event: string;
  payload: T;
  // Label of the window that emitted it ("" for the host itself).
  source: string;
}

export type EventHandler<T> = (event: ShellEvent<T>) => void;
// Never rejects: a listener the host has already forgotten is gone either way.
export type UnlistenFn = () => Promise<void>;

interface Registration {
  event: string;
  handler: EventHandler<unknown>;
  hostId: number | null;
}

const registrations = new Set<Registration>();

// After a lost connection the page keeps its listeners: the next connection
// registers them again. Retries back off up to this delay.
const RECONNECT_FIRST_DELAY_MS = 500;
const RECONNECT_MAX_DELAY_MS = 10_000;
let reconnectTimer: ReturnType<typeof setTimeout> | null = null;
let reconnectDelayMs = RECONNECT_FIRST_DELAY_MS;

function dispatch(frame: EventFrame): void {
  const event: ShellEvent<unknown> = {
    event: frame.event,
    payload: frame.payload,
    source: frame.source,
  };
  // A handler may unlisten itself (once) or others while we go.
  for (const registration of [...registrations]) {
    if (registration.event !== frame.event || !registrations.has(registration)) continue;
    try {
      registration.handler(event);
    } catch (error) {
      // One failing handler must not starve the others; the page's own error
      // reporting still sees the error.
      queueMicrotask(() => {
        throw error;
      });
    }
  }
}

async function registerAgain(): Promise<void> {
  for (const registration of [...registrations]) {
    try {
      const hostId = await invoke<number>('plugin:event|listen', { event: registration.event });
      if (registrations.has(registration)) registration.hostId = hostId;
      else void invoke('plugin:event|unlisten', { event: registration.event, eventId: hostId });
    } catch {
      // The connection went again; its close schedules the next attempt.
      return;
    }
  }
}

function scheduleReconnect(): void {
  if (reconnectTimer !== null || registrations.size === 0) return;
  reconnectTimer = setTimeout(() => {
    reconnectTimer = null;
    connect().then(
      () => {
        reconnectDelayMs = RECONNECT_FIRST_DELAY_MS;
      },
      () => {
        reconnectDelayMs = Math.min(reconnectDelayMs * 2, RECONNECT_MAX_DELAY_MS);
        scheduleReconnect();
      },
    );
  }, reconnectDelayMs);
}

observeConnection({
  onEvent: dispatch,
  onReconnected: () => void registerAgain(),
  onClosed: (refused) => {
    for (const registration of registrations) registration.hostId = null;
    // A refused secret will not be accepted on a second try.
    if (!refused) scheduleReconnect();
  },
});

export async function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  const registration: Registration = {
    event,
    handler: handler as EventHandler<unknown>,
    hostId: null,
  };
  // Added before the host answers: an event emitted right after the host
  // registered us may arrive ahead of the answer.
  registrations.add(registration);
  try {
    registration.hostId = await invoke<number>('plugin:event|listen', { event });
  } catch (error) {
    registrations.delete(registration);
    throw error;
  }
  return async () => {
    if (!registrations.delete(registration)) return;
    const hostId = registration.hostId;
    if (hostId === null) return;
    try {
      await invoke('plugin:event|unlisten', { event, eventId: hostId });
    } catch {
      // Lost connection: the host dropped the listener with it.
    }
  };
}

/**
 * `listen` for a caller that cannot wait: answers the stop function at once. Called
 * before the host confirmed the registration, it removes the listener as soon as the
 * host does, and nothing is delivered in between. A failed registration is ignored
 * (the caller has another road).
 */
export function listenUntilStopped<T>(event: string, handler: EventHandler<T>): () => void {
  let stopped = false;
  let unlisten: UnlistenFn | null = null;
  listen<T>(event, (received) => {
    if (!stopped) handler(received);
  }).then(
    (registered) => {
      if (stopped) void registered();
      else unlisten = registered;
    },
    () => {},
  );
  return () => {
    if (stopped) return;
    stopped = true;
    if (unlisten !== null) void unlisten();
  };
}

export async function once<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  let fired = false;
  let unlisten: UnlistenFn | null = null;
  const registered = await listen<T>(event, (received) => {
    if (fired) return;
    fired = true;
    if (unlisten) void unlisten();
    handler(received);
  });
  unlisten = registered;
  // The event can arrive ahead of the host's answer to the listen call.
  if (fired) await registered();
  return registered;
}

export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke('plugin:event|emit', { event, payload: payload ?? null });
}

export async function emitTo(label: string, event: string, payload?: unknown): Promise<void> {
  await invoke('plugin:event|emit_to', { target: label, event, payload: payload ?? null });
}
