// Keeps the screen awake while a show runs from a tablet or laptop: asks for
// a screen wake lock, asks again when the page comes back into view (the
// browser drops the lock when hidden), and lets it go when no longer wanted.
import { useEffect } from 'react';

interface WakeLockSentinelLike {
  release(): Promise<void>;
}
interface WakeLockLike {
  request(type: 'screen'): Promise<WakeLockSentinelLike>;
}

function wakeLockApi(): WakeLockLike | null {
  const api = (navigator as Navigator & { wakeLock?: WakeLockLike }).wakeLock;
  return api !== undefined && typeof api.request === 'function' ? api : null;
}

export function useScreenWakeLock(enabled: boolean): void {
  useEffect(() => {
    const api = wakeLockApi();
    if (!enabled || api === null) return;
    let active = true;
    let sentinel: WakeLockSentinelLike | null = null;
    const release = (lock: WakeLockSentinelLike) => void lock.release().catch(() => {});

    const request = () => {
      api.request('screen').then(
        (lock) => {
          // A lock granted after the deck stopped wanting one goes back at once.
          if (!active) return release(lock);
          if (sentinel !== null) release(sentinel);
          sentinel = lock;
        },
        () => {},
      );
    };
    const onVisible = () => {
      if (document.visibilityState === 'visible') request();
    };

    request();
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      active = false;
      document.removeEventListener('visibilitychange', onVisible);
      if (sentinel !== null) release(sentinel);
      sentinel = null;
    };
  }, [enabled]);
}
