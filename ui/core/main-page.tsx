import { useEffect, useState } from 'react';
import { getDesktopDatabase } from './db';

// The operator window until its routed screens exist: it opens the local
// database and says so while it waits.
export function MainPage() {
  const [opening, setOpening] = useState(true);
  useEffect(() => {
    let mounted = true;
    const settle = () => {
      if (mounted) setOpening(false);
    };
    getDesktopDatabase().then(settle, settle);
    return () => {
      mounted = false;
    };
  }, []);
  return opening ? <p className="boot-label">Loading Quarn…</p> : null;
}
