// The shell client: every page reaches the desktop host through this module
// alone; nothing else opens the bridge socket.
export { invoke, type InvokeOptions } from './client';
export type { CallArgs, CallBytes } from './frames';
export { isDesktopShell } from './globals';
export {
  emit,
  emitTo,
  listen,
  listenUntilStopped,
  once,
  type EventHandler,
  type ShellEvent,
  type UnlistenFn,
} from './events';
export {
  availableMonitors,
  createWindow,
  currentWindowLabel,
  getWindowByLabel,
  WINDOW_DESTROYED_EVENT,
  type CreateWindowOptions,
  type MonitorInfo,
  type ShellWindow,
} from './windows';
export { sqlClose, sqlExecute, sqlLoad, sqlSelect, type SqlRow, type SqlValue } from './sql';
export { getAppVersion } from './app';
export {
  CONNECTION_LOST,
  CONNECTION_REFUSED,
  NOT_IN_DESKTOP_SHELL,
  SET_FULLSCREEN_NOT_ALLOWED,
  UNKNOWN_WINDOW_LABEL,
  WINDOW_WAS_CLOSED,
} from './texts';
