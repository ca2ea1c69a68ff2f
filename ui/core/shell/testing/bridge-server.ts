// A loopback stand-in for the host's IPC endpoint that speaks its protocol:
// hello with the window secret, welcome, invoke/result, event frames, and the
// binary invoke frame. Tests script the answers per command.
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { WebSocketServer, type RawData, type WebSocket } from 'ws';

export type Answer = { ok: true; value: unknown } | { ok: false; error: string };
// null leaves the call unanswered (the test answers it later or drops the socket).
export type CommandScript = (args: Record<string, unknown>) => Answer | null;

export interface ReceivedInvoke {
  connection: number;
  id: number;
  cmd: string;
  args: Record<string, unknown>;
  binaryKey?: string;
  bytes?: Uint8Array;
  headerLength?: number;
}

export class BridgeServer {
  readonly secret = 'ab'.repeat(32);
  readonly label: string;
  // Every hello in arrival order, and every call.
  readonly hellos: unknown[] = [];
  readonly invokes: ReceivedInvoke[] = [];
  private readonly scripts = new Map<string, CommandScript>();
  private readonly sockets: WebSocket[] = [];
  private nextListenerId = 100;

  private constructor(
    private readonly http: Server,
    private readonly wss: WebSocketServer,
    label: string,
  ) {
    this.label = label;
    this.wss.on('connection', (socket) => this.accept(socket));
  }

  static async start(label = 'main'): Promise<BridgeServer> {
    const http = createServer();
    const wss = new WebSocketServer({ server: http, path: '/ipc' });
    await new Promise<void>((resolve) => http.listen(0, '127.0.0.1', resolve));
    return new BridgeServer(http, wss, label);
  }

  get url(): string {
    return `ws://127.0.0.1:${(this.http.address() as AddressInfo).port}/ipc`;
  }

  get connectionCount(): number {
    return this.sockets.length;
  }

  answer(cmd: string, script: CommandScript): void {
    this.scripts.set(cmd, script);
  }

  calls(cmd: string): ReceivedInvoke[] {
    return this.invokes.filter((call) => call.cmd === cmd);
  }

  // Sends an event frame on the newest connection.
  sendEvent(event: string, payload: unknown, source = 'output'): void {
    this.newestSocket().send(JSON.stringify({ type: 'event', event, payload, source }));
  }

  reply(id: number, answer: Answer): void {
    this.newestSocket().send(JSON.stringify({ type: 'result', id, ...answer }));
  }

  // Drops the newest connection without a closing handshake.
  dropConnection(): void {
    this.newestSocket().terminate();
  }

  // The page's shell client reconnects when its socket drops, so a connection can
  // arrive while the server stops; once the upgrade listener is gone such a request
  // is never answered, and waiting for it to end would hold the stop for good. So:
  // stop listening first, then end every connection, upgraded or not.
  async stop(): Promise<void> {
    const closed = new Promise<void>((resolve) => this.http.close(() => resolve()));
    for (const socket of this.sockets) socket.terminate();
    for (const socket of this.wss.clients) socket.terminate();
    this.http.closeAllConnections();
    await new Promise<void>((resolve) => this.wss.close(() => resolve()));
    await closed;
  }

  private newestSocket(): WebSocket {
    const socket = this.sockets.at(-1);
    if (!socket) throw new Error('no connection yet');
    return socket;
  }

  private accept(socket: WebSocket): void {
    const connection = this.sockets.push(socket);
    let welcomed = false;
    socket.on('message', (data: RawData, isBinary: boolean) => {
      const bytes = toBytes(data);
      if (!welcomed) {
        const hello: unknown = JSON.parse(new TextDecoder().decode(bytes));
        this.hellos.push(hello);
        const ok =
          !isBinary &&
          typeof hello === 'object' &&
          hello !== null &&
          (hello as Record<string, unknown>).type === 'hello' &&
          (hello as Record<string, unknown>).secret === this.secret;
        if (!ok) {
          socket.close(1008, 'bad secret');
          return;
        }
        welcomed = true;
        socket.send(JSON.stringify({ type: 'welcome', label: this.label, version: '1.0.5' }));
        return;
      }
      const call = isBinary
        ? parseBinaryInvoke(bytes, connection)
        : parseTextInvoke(bytes, connection);
      this.invokes.push(call);
      const answer = this.respond(call);
      if (answer) socket.send(JSON.stringify({ type: 'result', id: call.id, ...answer }));
    });
  }

  private respond(call: ReceivedInvoke): Answer | null {
    const script = this.scripts.get(call.cmd);
    if (script) return script(call.args);
    if (call.cmd === 'plugin:event|listen') return { ok: true, value: this.nextListenerId++ };
    if (call.cmd === 'plugin:event|unlisten') return { ok: true, value: null };
    return { ok: false, error: `command ${call.cmd} not found` };
  }
}

function toBytes(data: RawData): Uint8Array {
  if (Array.isArray(data)) return new Uint8Array(Buffer.concat(data));
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  return new Uint8Array(data);
}

function parseTextInvoke(bytes: Uint8Array, connection: number): ReceivedInvoke {
  const frame = JSON.parse(new TextDecoder().decode(bytes)) as Record<string, unknown>;
  return {
    connection,
    id: frame.id as number,
    cmd: frame.cmd as string,
    args: frame.args as Record<string, unknown>,
  };
}

// Reads the binary form exactly as the host does: a big-endian length, that
// much header JSON, then the payload bytes.
function parseBinaryInvoke(bytes: Uint8Array, connection: number): ReceivedInvoke {
  const headerLength = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getUint32(
    0,
    false,
  );
  const header = JSON.parse(
    new TextDecoder().decode(bytes.subarray(4, 4 + headerLength)),
  ) as Record<string, unknown>;
  return {
    connection,
    id: header.id as number,
    cmd: header.cmd as string,
    args: header.args as Record<string, unknown>,
    binaryKey: header.binaryKey as string,
    bytes: bytes.slice(4 + headerLength),
    headerLength,
  };
}
