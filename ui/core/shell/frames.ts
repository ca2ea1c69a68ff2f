// The bridge's wire format, kept free of sockets so it can be checked on its own.
//
// Byte-exact: the binary invoke frame is a 4-byte big-endian header length,
// that many bytes of UTF-8 invoke JSON carrying "binaryKey", then the raw
// bytes, which the host places into args[binaryKey].

export type CallArgs = Record<string, unknown>;

export interface CallBytes {
  key: string;
  data: Uint8Array;
}

export interface WelcomeFrame {
  type: 'welcome';
  label: string;
  version: string;
}

export type ResultFrame =
  | { type: 'result'; id: number; ok: true; value: unknown }
  | { type: 'result'; id: number; ok: false; error: string };

export interface EventFrame {
  type: 'event';
  event: string;
  payload: unknown;
  source: string;
}

export type HostFrame = WelcomeFrame | ResultFrame | EventFrame;

const encoder = new TextEncoder();

export function helloFrame(secret: string): string {
  return JSON.stringify({ type: 'hello', secret });
}

export function invokeFrame(id: number, cmd: string, args: CallArgs): string {
  return JSON.stringify({ type: 'invoke', id, cmd, args });
}

export function binaryInvokeFrame(
  id: number,
  cmd: string,
  args: CallArgs,
  bytes: CallBytes,
): Uint8Array {
  const header = encoder.encode(
    JSON.stringify({ type: 'invoke', id, cmd, args, binaryKey: bytes.key }),
  );
  const frame = new Uint8Array(4 + header.length + bytes.data.length);
  new DataView(frame.buffer).setUint32(0, header.length, false);
  frame.set(header, 4);
  frame.set(bytes.data, 4 + header.length);
  return frame;
}

// A frame from the host, or null for anything this client does not know, so a
// newer host can add frame types without breaking older pages.
export function parseHostFrame(text: string): HostFrame | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null) return null;
  const frame = value as Record<string, unknown>;
  switch (frame.type) {
    case 'welcome':
      return {
        type: 'welcome',
        label: typeof frame.label === 'string' ? frame.label : '',
        version: typeof frame.version === 'string' ? frame.version : '',
      };
    case 'result':
      if (typeof frame.id !== 'number') return null;
      if (frame.ok === true) return { type: 'result', id: frame.id, ok: true, value: frame.value };
      // A refusal without text reaches the caller as '' so the screen can
      // fall back to a sentence of its own.
      return {
        type: 'result',
        id: frame.id,
        ok: false,
        error: typeof frame.error === 'string' ? frame.error : '',
      };
    case 'event':
      if (typeof frame.event !== 'string') return null;
      return {
        type: 'event',
        event: frame.event,
        payload: frame.payload ?? null,
        source: typeof frame.source === 'string' ? frame.source : '',
      };
    default:
      return null;
  }
}
