import { useCallback, useEffect, useState } from 'react';
import { compareVersions, getAppVersion } from './versions';
import { fetchUpdateManifest, type UpdateManifest } from './update-manifest';

export const DISMISSED_UPDATE_KEY = 'quarn-desktop-update-dismissed';

function storedDismissedVersion(): string | null {
  try {
    const value = localStorage.getItem(DISMISSED_UPDATE_KEY);
    return value !== null && value.length <= 32 ? value : null;
  } catch {
    return null;
  }
}

export interface UpdateManifestState {
  manifest: UpdateManifest | null;
  updateAvailable: boolean;
  dismiss: () => void;
  refresh: () => Promise<void>;
}

export function useUpdateManifest(): UpdateManifestState {
  const [manifest, setManifest] = useState<UpdateManifest | null>(null);
  const [appVersion, setAppVersion] = useState<string | null>(null);
  const [dismissed, setDismissed] = useState(false);

  const refresh = useCallback(async () => {
    const next = await fetchUpdateManifest();
    setManifest(next);
    setDismissed(false);
  }, []);

  useEffect(() => {
    let live = true;
    const load = () => {
      void fetchUpdateManifest().then((next) => {
        if (!live) return;
        // Each fetch replaces the manifest and lifts this page's dismissal.
        setManifest(next);
        setDismissed(false);
      });
    };
    void getAppVersion().then((version) => {
      if (live) setAppVersion(version);
    });
    load();
    window.addEventListener('online', load);
    return () => {
      live = false;
      window.removeEventListener('online', load);
    };
  }, []);

  const dismiss = useCallback(() => {
    if (manifest) {
      try {
        localStorage.setItem(DISMISSED_UPDATE_KEY, manifest.version);
      } catch {
        // Private storage may be full or refused; the page still hides the notice.
      }
    }
    setDismissed(true);
  }, [manifest]);

  const updateAvailable =
    !dismissed &&
    manifest !== null &&
    appVersion !== null &&
    compareVersions(manifest.version, appVersion) > 0 &&
    manifest.version !== storedDismissedVersion();

  return { manifest, updateAvailable, dismiss, refresh };
}
