import { Loader2, X } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../../core/kit';
import { currentWindowLabel } from '../../core/shell';
import { installAppUpdate, openDownloadPage, type UpdateProgress } from './install-app-update';
import { useUpdateManifest, type UpdateManifestState } from './use-update-manifest';

export const INSTALL_FALLBACK_MESSAGE =
  'Could not install the update. Try downloading the installer instead.';

export function progressText(busy: boolean, progress: UpdateProgress | null): string | null {
  if (busy && progress && progress.total !== null && progress.total > 0) {
    const percent = Math.min(100, Math.round((progress.downloaded / progress.total) * 100));
    return `Downloading ${percent}%`;
  }
  if (busy) return 'Downloading update…';
  return null;
}

type UpdateVariant = 'top-bar' | 'settings';

// A notice with its own manifest fetch (the settings page).
export function UpdateBanner({ variant = 'top-bar' }: { variant?: UpdateVariant }) {
  return <UpdateNotice variant={variant} updates={useUpdateManifest()} />;
}

// The notice over a manifest state that its caller holds: the app shell's top
// bar and compact header share one fetch and one dismissal.
export function UpdateNotice({
  variant = 'top-bar',
  updates,
}: {
  variant?: UpdateVariant;
  updates: UpdateManifestState;
}) {
  const { manifest, updateAvailable, dismiss } = updates;
  const [busy, setBusy] = useState(false);
  const [progress, setProgress] = useState<UpdateProgress | null>(null);
  const [error, setError] = useState<string | null>(null);

  if (currentWindowLabel() !== 'main' || !updateAvailable || !manifest) return null;

  const updateNow = async () => {
    if (busy) return;
    setError(null);
    setProgress(null);
    setBusy(true);
    try {
      await installAppUpdate(setProgress);
    } catch (failure) {
      console.error('update install failed', failure);
      const message =
        typeof failure === 'string' ? failure : failure instanceof Error ? failure.message : '';
      setError(message === '' ? INSTALL_FALLBACK_MESSAGE : message);
      setBusy(false);
    }
  };
  const download = () => void openDownloadPage(manifest.downloadUrl);
  const status = progressText(busy, progress);

  if (variant === 'settings') {
    return (
      <section className="relative rounded-lg border border-[#1ed760] bg-[#1ed760]/10 p-4">
        <button
          type="button"
          aria-label="Dismiss update notice"
          className="absolute top-2 right-2 rounded p-1 hover:bg-accent"
          onClick={dismiss}
          disabled={busy}
        >
          <X className="size-4" />
        </button>
        <h2 className="text-base font-semibold">New version available</h2>
        <p className="mt-1 text-sm">
          {'Version '}
          {manifest.version}
          {' is ready.'}
          {' Update in place or download the installer.'}
        </p>
        {status && <p className="mt-2 text-sm">{status}</p>}
        {error && (
          <p role="alert" className="mt-2 text-sm text-destructive">
            {error}
          </p>
        )}
        <div className="mt-3 flex gap-2">
          <Button onClick={() => void updateNow()} disabled={busy}>
            {busy && <Loader2 className="size-4 animate-spin" aria-hidden />}
            Update now
          </Button>
          <Button variant="outline" onClick={download} disabled={busy}>
            Download installer
          </Button>
          <Button variant="ghost" onClick={dismiss} disabled={busy}>
            Not now
          </Button>
        </div>
      </section>
    );
  }

  return (
    <div
      data-update-notice="top-bar"
      className="flex items-center gap-1 rounded-full border border-[#1ed760] px-2 py-0.5 text-xs"
    >
      <span>{status ?? 'New version available'}</span>
      <Button size="xs" onClick={() => void updateNow()} disabled={busy}>
        {busy && <Loader2 className="size-3 animate-spin" aria-hidden />}
        Update now
      </Button>
      <Button size="xs" variant="outline" onClick={download} disabled={busy}>
        Download
      </Button>
      <button
        type="button"
        aria-label="Dismiss update notice"
        className="rounded p-0.5 hover:bg-accent"
        onClick={dismiss}
        disabled={busy}
      >
        <X className="size-3" />
      </button>
    </div>
  );
}
