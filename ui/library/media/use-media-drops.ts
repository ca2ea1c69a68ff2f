// Files dropped on the window while the media page is open. The host hears a
// drop first and keeps the paths; the page asks for them when it hears the
// host's event or the web view's own drop, whichever comes first. The host
// hands each file out once, so the later ask answers nothing.
import { useEffect, useRef } from 'react';
import { isDesktopShell, listen, type UnlistenFn } from '../../core/shell';
import { MEDIA_FILE_DROP_EVENT } from './import';

function carriesFiles(event: DragEvent): boolean {
  return event.dataTransfer?.types.includes('Files') ?? false;
}

export function useMediaDrops(onDrop: () => void): void {
  const latest = useRef(onDrop);
  useEffect(() => {
    latest.current = onDrop;
  }, [onDrop]);

  useEffect(() => {
    if (!isDesktopShell()) return;
    let active = true;
    let unlisten: UnlistenFn | null = null;
    const heard = () => {
      if (active) latest.current();
    };

    void listen(MEDIA_FILE_DROP_EVENT, heard).then(
      (remove) => {
        if (active) unlisten = remove;
        else void remove();
      },
      () => {
        // Without the event the web view's own drop still imports.
      },
    );

    // Without this the browser would open a dropped file in place of the app.
    const allowDrop = (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
    };
    const dropped = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      heard();
    };
    window.addEventListener('dragover', allowDrop);
    window.addEventListener('drop', dropped);

    return () => {
      active = false;
      window.removeEventListener('dragover', allowDrop);
      window.removeEventListener('drop', dropped);
      if (unlisten !== null) void unlisten();
    };
  }, []);
}
