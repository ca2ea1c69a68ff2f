// The sync button in the shell. Its working part (sign-in, menu, dialogs and the
// sync engine) is a large part of the first screen's script and nothing of it can
// be used before the stored sign-in is read, so the shell draws the button's face
// at once, as the working button draws itself until then (disabled, "Not synced
// yet"), and loads the rest once the programs list has drawn.
import { useEffect, useState } from 'react';
import { afterProgramsDrawn } from '../boot/after-programs-drawn';
import {
  onlineAtStart,
  startingSyncFace,
  StatusButton,
  type CloudSyncPlacement,
} from '../../sync/panel';

type WorkingButton = typeof import('../../sync/panel/cloud-sync-button').CloudSyncButton;

// One load for every placed button.
let loading: Promise<WorkingButton> | null = null;
const loadWorkingButton = () =>
  (loading ??= import('../../sync/panel/cloud-sync-button').then(
    (module) => module.CloudSyncButton,
  ));

export function CloudSyncSlot({ placement }: { placement: CloudSyncPlacement }) {
  const [Working, setWorking] = useState<WorkingButton | null>(null);
  const [online] = useState(onlineAtStart);
  useEffect(() => {
    let alive = true;
    const cancel = afterProgramsDrawn(() => {
      void loadWorkingButton().then((button) => {
        if (alive) setWorking(() => button);
      });
    });
    return () => {
      alive = false;
      cancel();
    };
  }, []);
  if (Working !== null) return <Working placement={placement} />;
  return <StatusButton sync={startingSyncFace(online)} placement={placement} />;
}
