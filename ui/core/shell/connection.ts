// One WebSocket to the bridge: the hello with the window's secret, then calls
// matched to their answers by id, and event frames handed to the page.
import {
  binaryInvokeFrame,
  helloFrame,
  invokeFrame,
  parseHostFrame,
  type CallArgs,
  type CallBytes,
  type EventFrame,
  type WelcomeFrame,
} from './frames';
import type { ShellGlobals } from './globals';
import { CONNECTION_LOST, CONNECTION_REFUSED } from './texts';

// The bridge closes with this code when the secret is wrong or missing.
const POLICY_VIOLATION_CLOSE_CODE = 1008;
// The host answers the hello at once; this only ends a wait on a dead socket.
const WELCOME_TIMEOUT_MS = 10_000;

export interface ConnectionHandlers {
  onEvent(frame: EventFrame): void;
  onClosed(refused: boolean): void;
}

interface PendingCall {
  resolve(value: unknown): void;
  reject(reason: string): void;
}

export class BridgeConnection {
  readonly ready: Promise<WelcomeFrame>;
  private readonly socket: WebSocket;
  private readonly pending = new Map<number, PendingCall>();
  private welcomed = false;
  private isClosed = false;
  private rejectReady: (reason: string) => void = () => {};

  constructor(
    globals: ShellGlobals,
    private readonly handlers: ConnectionHandlers,
  ) {
    this.socket = new WebSocket(globals.bridge);
    this.socket.binaryType = 'arraybuffer';
    this.ready = new Promise<WelcomeFrame>((resolve, reject) => {
      this.rejectReady = reject;
      const timer = setTimeout(() => this.socket.close(), WELCOME_TIMEOUT_MS);
      this.socket.addEventListener('open', () => this.socket.send(helloFrame(globals.secret)));
      this.socket.addEventListener('message', (message: MessageEvent) => {
        if (typeof message.data !== 'string') return;
        const frame = parseHostFrame(message.data);
        if (frame === null) return;
        if (frame.type === 'welcome') {
          clearTimeout(timer);
          this.welcomed = true;
          resolve(frame);
        } else if (frame.type === 'result') {
          const call = this.pending.get(frame.id);
          if (!call) return;
          this.pending.delete(frame.id);
          if (frame.ok) call.resolve(frame.value);
          else call.reject(frame.error);
        } else {
          this.handlers.onEvent(frame);
        }
      });
      // A failed or aborted socket (the welcome wait closing one still connecting)
      // reports an error before its close; the close does the work. Without a
      // listener some WebSocket clients throw that error instead.
      this.socket.addEventListener('error', () => {});
      this.socket.addEventListener('close', (event: CloseEvent) => {
        clearTimeout(timer);
        this.onClose(event.code === POLICY_VIOLATION_CLOSE_CODE);
      });
    });
    // Callers await ready themselves; this keeps a failed hello from also
    // surfacing as an unhandled rejection.
    this.ready.catch(() => {});
  }

  get closed(): boolean {
    return this.isClosed;
  }

  call(id: number, cmd: string, args: CallArgs, bytes?: CallBytes): Promise<unknown> {
    if (this.isClosed || !this.welcomed) return Promise.reject(CONNECTION_LOST);
    return new Promise<unknown>((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      try {
        this.socket.send(
          bytes ? binaryInvokeFrame(id, cmd, args, bytes) : invokeFrame(id, cmd, args),
        );
      } catch (error) {
        this.pending.delete(id);
        reject(error instanceof Error ? error.message : String(error));
      }
    });
  }

  close(): void {
    this.socket.close();
  }

  private onClose(refused: boolean): void {
    if (this.isClosed) return;
    this.isClosed = true;
    this.rejectReady(refused && !this.welcomed ? CONNECTION_REFUSED : CONNECTION_LOST);
    const calls = [...this.pending.values()];
    this.pending.clear();
    for (const call of calls) call.reject(CONNECTION_LOST);
    this.handlers.onClosed(refused);
  }
}
