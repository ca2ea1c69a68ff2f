import { invoke, listen } from '../../core/shell';
import { defaultDownloadPage } from './update-manifest';

export const NO_SIGNED_UPDATE = 'No signed update is available right now.';

export interface UpdateProgress {
  downloaded: number;
  total: number | null;
}

interface UpdateCheck {
  rid: number;
  version: string;
}

type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

let nextProgressChannel = 1;

/** Checks, downloads and installs the signed update, then restarts the program. */
export async function installAppUpdate(
  onProgress?: (progress: UpdateProgress) => void,
): Promise<void> {
  const update = await invoke<UpdateCheck | null>('plugin:updater|check');
  if (!update) throw new Error(NO_SIGNED_UPDATE);

  let downloaded = 0;
  let total: number | null = null;
  const progressEvent = `quarn://updater-progress/${Date.now()}-${nextProgressChannel++}`;
  const unlisten = await listen<DownloadEvent>(progressEvent, ({ payload }) => {
    if (payload.event === 'Started') {
      const length = payload.data.contentLength;
      // A start without a length says nothing about progress yet.
      if (typeof length !== 'number') return;
      total = length;
      onProgress?.({ downloaded: 0, total });
    } else if (payload.event === 'Progress') {
      downloaded += payload.data.chunkLength;
      onProgress?.({ downloaded, total });
    }
  });
  try {
    await invoke('plugin:updater|download_and_install', { rid: update.rid, progressEvent });
  } finally {
    await unlisten();
  }
  await invoke('plugin:process|restart');
}

/** Opens the download page (by default the maker's) in the default browser. */
export async function openDownloadPage(url?: string): Promise<void> {
  await invoke('plugin:opener|open_url', { url: url ?? defaultDownloadPage() });
}
