// Where a new presentation window goes: decisions over the shell's monitor
// list alone, so they are tested without any window.
import type { MonitorInfo } from '../../core/shell';

export interface WindowPlacement {
  x: number;
  y: number;
  width: number;
  height: number;
}

// A window opened with no monitor to measure still needs a sensible 16:9 size.
export const FALLBACK_PLACEMENT: WindowPlacement = { x: 0, y: 0, width: 1280, height: 720 };

// One monitor as the settings page offers it.
export interface DisplayInfo {
  index: number;
  name: string;
  width: number;
  height: number;
}

// The stored index clamped to the list, so a monitor unplugged since it was
// chosen gives the last one still there; null when there is none at all.
export function pickMonitor(monitors: readonly MonitorInfo[], index: number): MonitorInfo | null {
  if (monitors.length === 0) return null;
  const wanted = Number.isFinite(index) ? Math.floor(index) : 0;
  return monitors[Math.min(Math.max(wanted, 0), monitors.length - 1)] ?? null;
}

// The monitor's own rectangle, as the shell reported it: the window host
// places windows in the same pixels it measures monitors in.
export function placementOn(monitor: MonitorInfo | null): WindowPlacement {
  if (!monitor) return FALLBACK_PLACEMENT;
  return {
    x: monitor.position.x,
    y: monitor.position.y,
    width: monitor.size.width,
    height: monitor.size.height,
  };
}

export function displaysFrom(monitors: readonly MonitorInfo[]): DisplayInfo[] {
  return monitors.map((monitor, index) => ({
    index,
    // A monitor without a usable name is still told apart by its place.
    name: monitor.name?.trim() ? monitor.name : `Display ${index + 1}`,
    width: monitor.size.width,
    height: monitor.size.height,
  }));
}
