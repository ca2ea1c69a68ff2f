// The program's windows as the shell's window host sees them.
import { invoke } from './client';
import { listen, type UnlistenFn } from './events';
import { readShellGlobals } from './globals';

// App event the host sends when any window is gone; its payload names it.
export const WINDOW_DESTROYED_EVENT = 'quarn://window-destroyed';

export interface CreateWindowOptions {
  // Page address, absolute or relative to the bridge origin.
  url: string;
  title?: string;
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  decorations?: boolean;
  fullscreen?: boolean;
  focus?: boolean;
  visible?: boolean;
}

// One monitor as the window host reports it, in physical pixels.
export interface MonitorInfo {
  name: string | null;
  position: { x: number; y: number };
  size: { width: number; height: number };
  scaleFactor: number;
}

export interface ShellWindow {
  readonly label: string;
  show(): Promise<void>;
  setFocus(): Promise<void>;
  setFullscreen(fullscreen: boolean): Promise<void>;
  setPosition(x: number, y: number): Promise<void>;
  setSize(width: number, height: number): Promise<void>;
  close(): Promise<void>;
  isVisible(): Promise<boolean>;
  isFullscreen(): Promise<boolean>;
  // Fires once the window is gone, whoever closed it.
  onDestroyed(handler: () => void): Promise<UnlistenFn>;
}

function windowHandle(label: string): ShellWindow {
  const operation = async (name: string, args: Record<string, unknown> = {}): Promise<void> => {
    await invoke(`plugin:window|${name}`, { label, ...args });
  };
  return {
    label,
    show: () => operation('show'),
    setFocus: () => operation('set_focus'),
    setFullscreen: (fullscreen) => operation('set_fullscreen', { value: fullscreen }),
    setPosition: (x, y) => operation('set_position', { x, y }),
    setSize: (width, height) => operation('set_size', { width, height }),
    close: () => operation('close'),
    isVisible: () => invoke<boolean>('plugin:window|is_visible', { label }),
    isFullscreen: () => invoke<boolean>('plugin:window|is_fullscreen', { label }),
    onDestroyed: (handler) =>
      listen<unknown>(WINDOW_DESTROYED_EVENT, ({ payload }) => {
        if (labelOf(payload) === label) handler();
      }),
  };
}

function labelOf(value: unknown): string | null {
  if (typeof value === 'string') return value;
  if (typeof value === 'object' && value !== null && 'label' in value) {
    const { label } = value;
    return typeof label === 'string' ? label : null;
  }
  return null;
}

export async function createWindow(
  label: string,
  options: CreateWindowOptions,
): Promise<ShellWindow> {
  await invoke('plugin:webview|create_webview_window', { label, ...options });
  return windowHandle(label);
}

// The open window with this label, or null when there is none.
export async function getWindowByLabel(label: string): Promise<ShellWindow | null> {
  const windows = await invoke<unknown[]>('plugin:window|get_all_windows');
  const found = Array.isArray(windows) && windows.some((entry) => labelOf(entry) === label);
  return found ? windowHandle(label) : null;
}

export async function availableMonitors(): Promise<MonitorInfo[]> {
  const monitors = await invoke<unknown[]>('plugin:window|available_monitors');
  return Array.isArray(monitors) ? monitors.map(monitorFrom) : [];
}

function monitorFrom(value: unknown): MonitorInfo {
  const record = (typeof value === 'object' && value !== null ? value : {}) as Record<
    string,
    unknown
  >;
  const pair = (raw: unknown, a: string, b: string): [number, number] => {
    const object = (typeof raw === 'object' && raw !== null ? raw : {}) as Record<string, unknown>;
    const first = object[a];
    const second = object[b];
    return [typeof first === 'number' ? first : 0, typeof second === 'number' ? second : 0];
  };
  // Nested {position, size} is the documented form; a flat record is read too.
  const [x, y] = pair(record.position ?? record, 'x', 'y');
  const [width, height] = pair(record.size ?? record, 'width', 'height');
  const scale = record.scaleFactor ?? record.scale_factor;
  return {
    name: typeof record.name === 'string' ? record.name : null,
    position: { x, y },
    size: { width, height },
    scaleFactor: typeof scale === 'number' ? scale : 1,
  };
}

// This page's own window label, or null outside the desktop shell.
export function currentWindowLabel(): string | null {
  return readShellGlobals()?.label ?? null;
}
