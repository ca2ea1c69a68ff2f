import { describe, expect, it } from 'vitest';
import type { MonitorInfo } from '../../core/shell';
import { displaysFrom, FALLBACK_PLACEMENT, pickMonitor, placementOn } from './placement';

function monitor(name: string | null, x: number, width: number, height: number): MonitorInfo {
  return { name, position: { x, y: 0 }, size: { width, height }, scaleFactor: 1 };
}

const laptop = monitor('eDP-1', 0, 1920, 1200);
const projector = monitor('HDMI-1', 1920, 1280, 720);
const stage = monitor('DP-2', 3200, 3840, 2160);

describe('which monitor a new window goes to', () => {
  it.each([
    ['the stored index', [laptop, projector, stage], 1, projector],
    ['the first', [laptop, projector], 0, laptop],
    [
      'an index past the end: the last, as when a monitor was unplugged',
      [laptop, projector],
      5,
      projector,
    ],
    ['the default second monitor with only one connected', [laptop], 1, laptop],
    ['a negative index: the first', [laptop, projector], -1, laptop],
    ['no monitors: none', [], 0, null],
  ])('%s', (_case, monitors, index, expected) => {
    expect(pickMonitor(monitors, index)).toBe(expected);
  });

  it('takes the monitor rectangle as reported, and 1280 x 720 at the origin without one', () => {
    expect(placementOn(projector)).toEqual({ x: 1920, y: 0, width: 1280, height: 720 });
    expect(placementOn(null)).toEqual({ x: 0, y: 0, width: 1280, height: 720 });
    expect(FALLBACK_PLACEMENT).toEqual({ x: 0, y: 0, width: 1280, height: 720 });
  });
});

describe('monitors offered to the settings page', () => {
  it('keeps the shell order and names a nameless monitor by its place', () => {
    expect(
      displaysFrom([laptop, monitor(null, 1920, 1280, 720), monitor('  ', 0, 800, 600)]),
    ).toEqual([
      { index: 0, name: 'eDP-1', width: 1920, height: 1200 },
      { index: 1, name: 'Display 2', width: 1280, height: 720 },
      { index: 2, name: 'Display 3', width: 800, height: 600 },
    ]);
  });
});
