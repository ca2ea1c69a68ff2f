import { useState } from 'react';
import { Button } from '../../core/kit';
import { invoke, isDesktopShell } from '../../core/shell';
import { createClickerCommands, type ClickerServerStatus } from '../../live/run-deck/clicker';
import { failureText } from './failure-text';
import { SettingsPanel } from './settings-panel';

export const CLICKER_DESCRIPTION =
  'Phones on the same network open the link from Share clicker in the run deck. Enter the pairing code once on the phone.';

type ClickerAction = 'start' | 'stop';

// The run deck's wrappers. Started here the server belongs to the operator,
// not to a run deck (deckOwned false), so leaving a run deck does not stop it.
export const settingsClicker = createClickerCommands(invoke, isDesktopShell);

export function ClickerSection({
  status,
  onStatus,
}: {
  status: ClickerServerStatus;
  onStatus: (status: ClickerServerStatus) => void;
}) {
  const [busy, setBusy] = useState<ClickerAction | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  const run = async (action: ClickerAction) => {
    setBusy(action);
    setFailure(null);
    try {
      onStatus(
        await (action === 'start'
          ? settingsClicker.startClickerServer(false)
          : settingsClicker.stopClickerServer(false)),
      );
    } catch (error) {
      // A refused start (the port taken, say) must reach the operator.
      setFailure(
        failureText(
          error,
          action === 'start' ? 'Could not start clicker server.' : 'Could not stop clicker server.',
        ),
      );
    } finally {
      setBusy(null);
    }
  };

  return (
    <SettingsPanel title="Phone clicker on Wi-Fi" description={CLICKER_DESCRIPTION}>
      {status.running ? (
        <div className="flex flex-col gap-1 text-sm">
          <p>
            {'Pairing code: '}
            <span className="font-mono text-[#1ed760]" data-testid="clicker-pairing-code">
              {status.pairing_code ?? ''}
            </span>
          </p>
          {status.lan_url && <p className="font-mono break-all">{status.lan_url}</p>}
        </div>
      ) : (
        <p className="text-sm">Clicker server is off.</p>
      )}
      {failure !== null && (
        <p role="alert" className="text-sm text-destructive">
          {failure}
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        <Button
          variant="outline"
          pending={busy === 'start'}
          disabled={busy !== null || status.running}
          onClick={() => void run('start')}
        >
          Start clicker server
        </Button>
        <Button
          variant="outline"
          disabled={busy !== null || !status.running}
          onClick={() => void run('stop')}
        >
          Stop
        </Button>
      </div>
    </SettingsPanel>
  );
}
