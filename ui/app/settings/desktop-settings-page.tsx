import { useEffect, useState } from 'react';
import { QUARN_PLATFORM_NAME } from '../../core/build-settings';
import { listAudioOutputDevices } from '../../present/players';
import { listDisplays, type DisplayInfo } from '../../present/windows';
import { getAppVersion, UpdateBanner } from '../updates';
import { AudioOutputSection, type AudioDeviceChoice } from './audio-output-section';
import { BackupSettingsSection } from './backup-settings-section';
import { STOPPED_CLICKER_STATUS, type ClickerServerStatus } from '../../live/run-deck/clicker';
import { ClickerSection, settingsClicker } from './clicker-section';
import { DisplaysSection } from './displays-section';
import { SettingsPanel } from './settings-panel';
import { ShortcutsSection } from './shortcuts-section';

export function aboutText(version: string | null): string {
  return `Quarn for ${QUARN_PLATFORM_NAME} version ${version ?? '…'}.`;
}

// The settings of this computer. Nothing is kept in memory between visits:
// each value is read again from local storage or the host on mount.
export function DesktopSettingsPage() {
  const [version, setVersion] = useState<string | null>(null);
  const [clicker, setClicker] = useState<ClickerServerStatus>(STOPPED_CLICKER_STATUS);
  const [displays, setDisplays] = useState<DisplayInfo[]>([]);
  const [devices, setDevices] = useState<AudioDeviceChoice[]>([]);

  useEffect(() => {
    let shown = true;
    // Asked side by side; each answer lands on its own, and a refusal leaves
    // that section with what it shows when nothing is known.
    settingsClicker.clickerServerStatus().then(
      (status) => shown && setClicker(status),
      () => {},
    );
    listDisplays().then(
      (list) => shown && setDisplays(list),
      () => {},
    );
    void listAudioOutputDevices().then(
      (list) => shown && setDevices(list.map(({ deviceId, label }) => ({ deviceId, label }))),
    );
    void getAppVersion().then((answer) => shown && setVersion(answer));
    return () => {
      shown = false;
    };
  }, []);

  return (
    <div data-screen="DesktopSettingsPage" className="h-full overflow-y-auto">
      <div className="mx-auto flex w-full max-w-[672px] flex-col gap-8 px-4 py-8">
        <header className="flex flex-col gap-1">
          <h1 className="font-display text-2xl font-semibold">Desktop settings</h1>
          <p className="text-sm text-muted-foreground">
            Displays, shortcuts, local clicker, and backup for this computer.
          </p>
        </header>
        <UpdateBanner variant="settings" />
        <SettingsPanel title="About" description={aboutText(version)} />
        <DisplaysSection displays={displays} />
        <AudioOutputSection devices={devices} />
        <ShortcutsSection />
        <ClickerSection status={clicker} onStatus={setClicker} />
        <BackupSettingsSection />
      </div>
    </div>
  );
}
