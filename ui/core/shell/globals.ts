// What the window host places in each of its pages before any script runs.
export interface ShellGlobals {
  label: string;
  secret: string;
  bridge: string;
}

declare global {
  interface Window {
    __QUARN_DESKTOP__?: boolean;
    __QUARN_SHELL__?: ShellGlobals;
  }
}

export function isDesktopShell(): boolean {
  try {
    return window.__QUARN_DESKTOP__ === true;
  } catch {
    // A getter that throws still leaves the bridge object to tell us.
    try {
      return '__QUARN_SHELL__' in window;
    } catch {
      return false;
    }
  }
}

// The bridge object, or null when the page runs anywhere else or the object is
// not the shape the window host writes.
export function readShellGlobals(): ShellGlobals | null {
  let value: unknown;
  try {
    value = window.__QUARN_SHELL__;
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null) return null;
  const { label, secret, bridge } = value as Record<string, unknown>;
  if (typeof label !== 'string' || typeof secret !== 'string' || typeof bridge !== 'string') {
    return null;
  }
  return { label, secret, bridge };
}
