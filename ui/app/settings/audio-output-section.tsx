import { useState } from 'react';
import { readAudioOutputDevice, writeAudioOutputDevice } from '../../present/players';
import { Label } from '../../core/kit';
import { SettingsPanel } from './settings-panel';

export const AUDIO_OUTPUT_DESCRIPTION =
  'Route background music and video to a specific device when your browser supports it.';

export interface AudioDeviceChoice {
  deviceId: string;
  label: string;
}

// The system default is the empty value: choosing it forgets the saved device.
const SYSTEM_DEFAULT = '';

export function AudioOutputSection({ devices }: { devices: readonly AudioDeviceChoice[] }) {
  const [chosen, setChosen] = useState(() => readAudioOutputDevice() ?? SYSTEM_DEFAULT);
  return (
    <SettingsPanel title="Audio output" description={AUDIO_OUTPUT_DESCRIPTION}>
      <div className="flex flex-col gap-2">
        <Label htmlFor="audio-output">Output device</Label>
        <select
          id="audio-output"
          className="h-9 w-full rounded-md border border-input bg-transparent px-3 text-sm outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50"
          value={chosen}
          onChange={(event) => {
            const id = event.target.value;
            writeAudioOutputDevice(id === SYSTEM_DEFAULT ? null : id);
            setChosen(id);
          }}
        >
          <option value={SYSTEM_DEFAULT}>System default</option>
          {devices.map((device) => (
            <option key={device.deviceId} value={device.deviceId}>
              {device.label === '' ? 'Speaker' : device.label}
            </option>
          ))}
        </select>
      </div>
    </SettingsPanel>
  );
}
