import { useState } from 'react';
import type { DisplayInfo } from '../../present/windows';
import {
  readConfidenceFullscreen,
  readConfidenceMonitorIndex,
  readOutputFullscreen,
  readOutputMonitorIndex,
  writeConfidenceFullscreen,
  writeConfidenceMonitorIndex,
  writeOutputFullscreen,
  writeOutputMonitorIndex,
} from '../../present/windows';
import { Label, Switch } from '../../core/kit';
import { SettingsPanel } from './settings-panel';

export const DISPLAYS_DESCRIPTION =
  'Choose which monitor shows the audience output and the confidence monitor. Fullscreen is recommended on the projector.';

export function displayChoiceLabel(display: DisplayInfo): string {
  return `${display.name} (${display.width}×${display.height})`;
}

const selectClass =
  'h-9 w-full rounded-md border border-input bg-transparent px-3 text-sm outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50';

interface WindowChoiceProps {
  id: string;
  label: string;
  displays: readonly DisplayInfo[];
  monitor: number;
  fullscreen: boolean;
  onMonitor: (index: number) => void;
  onFullscreen: (on: boolean) => void;
}

function WindowChoice({
  id,
  label,
  displays,
  monitor,
  fullscreen,
  onMonitor,
  onFullscreen,
}: WindowChoiceProps) {
  // The stored index is kept as chosen (a monitor may be plugged in again);
  // the select shows the monitor the window would really open on.
  const shown = displays.length === 0 ? 0 : Math.min(monitor, displays.length - 1);
  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor={id}>{label}</Label>
      <select
        id={id}
        className={selectClass}
        value={String(shown)}
        onChange={(event) => onMonitor(Number(event.target.value))}
      >
        {displays.length === 0 ? (
          <option value="0">Primary display</option>
        ) : (
          displays.map((display) => (
            <option key={display.index} value={String(display.index)}>
              {displayChoiceLabel(display)}
            </option>
          ))
        )}
      </select>
      <div className="flex items-center gap-2">
        <Switch id={`${id}-fullscreen`} checked={fullscreen} onCheckedChange={onFullscreen} />
        <Label htmlFor={`${id}-fullscreen`}>Open fullscreen</Label>
      </div>
    </div>
  );
}

// Each change is stored at once; the windows read it the next time they open.
export function DisplaysSection({ displays }: { displays: readonly DisplayInfo[] }) {
  const [outputMonitor, setOutputMonitor] = useState(readOutputMonitorIndex);
  const [outputFullscreen, setOutputFullscreen] = useState(readOutputFullscreen);
  const [confidenceMonitor, setConfidenceMonitor] = useState(readConfidenceMonitorIndex);
  const [confidenceFullscreen, setConfidenceFullscreen] = useState(readConfidenceFullscreen);

  return (
    <SettingsPanel title="Displays" description={DISPLAYS_DESCRIPTION}>
      <WindowChoice
        id="output-monitor"
        label="Audience output"
        displays={displays}
        monitor={outputMonitor}
        fullscreen={outputFullscreen}
        onMonitor={(index) => {
          writeOutputMonitorIndex(index);
          setOutputMonitor(index);
        }}
        onFullscreen={(on) => {
          writeOutputFullscreen(on);
          setOutputFullscreen(on);
        }}
      />
      <WindowChoice
        id="confidence-monitor"
        label="Confidence monitor"
        displays={displays}
        monitor={confidenceMonitor}
        fullscreen={confidenceFullscreen}
        onMonitor={(index) => {
          writeConfidenceMonitorIndex(index);
          setConfidenceMonitor(index);
        }}
        onFullscreen={(on) => {
          writeConfidenceFullscreen(on);
          setConfidenceFullscreen(on);
        }}
      />
    </SettingsPanel>
  );
}
