// The document's full-screen mode as React state, followed through its change events so
// that leaving it by other means (the Escape key) updates the button too.

import { useCallback, useEffect, useState } from 'react';
import { isTypingTarget, supportsFullscreen, toggleDocumentFullscreen } from './fullscreen';

export interface FullscreenControl {
  supported: boolean;
  active: boolean;
  toggle: () => void;
}

export function useFullscreen(): FullscreenControl {
  const [supported] = useState(() => supportsFullscreen());
  const [active, setActive] = useState(() => document.fullscreenElement !== null);

  const toggle = useCallback(() => {
    // A refusal (no user gesture, a policy) leaves the window as it is.
    toggleDocumentFullscreen().catch(() => undefined);
  }, []);

  useEffect(() => {
    const onChange = () => setActive(document.fullscreenElement !== null);
    document.addEventListener('fullscreenchange', onChange);
    return () => document.removeEventListener('fullscreenchange', onChange);
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'f' && event.key !== 'F') return;
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      if (isTypingTarget(event.target)) return;
      event.preventDefault();
      toggle();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [toggle]);

  return { supported, active, toggle };
}
