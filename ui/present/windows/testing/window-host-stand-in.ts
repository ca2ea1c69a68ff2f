// The host's window operations as the shell client meets them over the bridge
// protocol: windows by label, monitors, the destroyed event after a close, and
// refusals in the host's own words. Tests can fail any operation or hold its
// answer back.
import type { BridgeServer, ReceivedInvoke } from '../../../core/shell/testing/bridge-server';

export const DESTROYED_EVENT = 'quarn://window-destroyed';

export interface StandInWindow {
  url: string;
  title: string;
  visible: boolean;
  fullscreen: boolean;
}

export interface StandInMonitor {
  name: string | null;
  x: number;
  y: number;
  width: number;
  height: number;
}

type Refusals = Map<string, string>;

// A refusal, carried as an exception inside the stand-in and sent as the host's plain text.
class Refusal extends Error {}

export class WindowHostStandIn {
  readonly windows = new Map<string, StandInWindow>();
  monitors: StandInMonitor[] = [];
  // Operation name (e.g. "set_fullscreen") to the text its next calls fail with.
  private readonly refusals: Refusals = new Map();
  private readonly held = new Map<string, (answer: () => void) => void>();
  private nextListenerId = 1;
  private listenRefusals = 0;

  constructor(private readonly server: BridgeServer) {
    server.answer('plugin:window|get_all_windows', () => ({
      ok: true,
      value: ['main', ...this.windows.keys()],
    }));
    server.answer('plugin:window|available_monitors', () => ({
      ok: true,
      value: this.monitors.map((m) => ({
        name: m.name,
        position: { x: m.x, y: m.y },
        size: { width: m.width, height: m.height },
        scaleFactor: 1,
        primary: false,
      })),
    }));
    server.answer('plugin:event|listen', (args) => {
      if (args.event === DESTROYED_EVENT && this.listenRefusals > 0) {
        this.listenRefusals -= 1;
        return { ok: false, error: 'listening refused' };
      }
      return { ok: true, value: this.nextListenerId++ };
    });
    this.operation('plugin:webview|create_webview_window', 'create', (label, args) => {
      if (this.windows.has(label))
        throw new Refusal(`a window with label \`${label}\` already exists`);
      this.windows.set(label, {
        url: String(args.url),
        title: typeof args.title === 'string' ? args.title : '',
        visible: true,
        fullscreen: args.fullscreen === true,
      });
      return null;
    });
    this.operation('plugin:window|show', 'show', (label) => {
      this.window(label).visible = true;
      return null;
    });
    this.operation('plugin:window|set_focus', 'set_focus', (label) => {
      this.window(label);
      return null;
    });
    this.operation('plugin:window|set_fullscreen', 'set_fullscreen', (label, args) => {
      this.window(label).fullscreen = args.value === true;
      return null;
    });
    this.operation('plugin:window|is_visible', 'is_visible', (label) => this.window(label).visible);
    this.operation('plugin:window|close', 'close', (label) => {
      this.window(label);
      // The host answers a close only after the destroyed event went out.
      this.closeByHand(label);
      return null;
    });
  }

  // The operator closed the window with its own controls.
  closeByHand(label: string): void {
    this.windows.delete(label);
    this.server.sendEvent(DESTROYED_EVENT, { label }, label);
  }

  refuse(operation: string, text: string): void {
    this.refusals.set(operation, text);
  }

  allow(operation: string): void {
    this.refusals.delete(operation);
  }

  refuseDestroyedListens(count: number): void {
    this.listenRefusals = count;
  }

  // The next call of the operation waits until release() is called.
  hold(operation: string): { release: () => void } {
    let answerLater: (() => void) | null = null;
    let released = false;
    this.held.set(operation, (answer) => {
      if (released) answer();
      else answerLater = answer;
    });
    return {
      release: () => {
        released = true;
        answerLater?.();
      },
    };
  }

  calls(cmd: string): ReceivedInvoke[] {
    return this.server.calls(cmd);
  }

  private window(label: string): StandInWindow {
    const found = this.windows.get(label);
    if (!found) throw new Refusal('Unknown window label');
    return found;
  }

  private operation(
    cmd: string,
    name: string,
    body: (label: string, args: Record<string, unknown>) => unknown,
  ): void {
    this.server.answer(cmd, (args) => {
      const run = () => {
        const refusal = this.refusals.get(name);
        if (refusal !== undefined) return { ok: false as const, error: refusal };
        try {
          return { ok: true as const, value: body(String(args.label), args) ?? null };
        } catch (error) {
          if (!(error instanceof Refusal)) throw error;
          return { ok: false as const, error: error.message };
        }
      };
      const wait = this.held.get(name);
      if (!wait) return run();
      this.held.delete(name);
      const id = this.server.calls(cmd).at(-1)!.id;
      wait(() => this.server.reply(id, run()));
      return null;
    });
  }
}
