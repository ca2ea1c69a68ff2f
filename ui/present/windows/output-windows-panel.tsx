// Two toggles for the presentation windows, each showing whether its window
// is open now, including after the operator closed it with its own controls.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Button } from '../../core/kit';
import {
  closeAudienceOutput,
  closeConfidenceMonitor,
  isAudienceOutputOpen,
  isConfidenceMonitorOpen,
  openAudienceOutput,
  openConfidenceMonitor,
  OUTPUT_CLOSED_EVENT,
} from './output-windows';

interface OpenFlags {
  audience: boolean;
  confidence: boolean;
}

const BOTH_CLOSED: OpenFlags = { audience: false, confidence: false };

export function OutputWindowsPanel() {
  const [open, setOpen] = useState<OpenFlags>(BOTH_CLOSED);
  const [busy, setBusy] = useState(false);
  // Only the newest question's answer counts; an older one may arrive late.
  const asked = useRef(0);

  const refresh = useCallback(async () => {
    const question = ++asked.current;
    let next: OpenFlags;
    try {
      const [audience, confidence] = await Promise.all([
        isAudienceOutputOpen(),
        isConfidenceMonitorOpen(),
      ]);
      next = { audience, confidence };
    } catch {
      next = BOTH_CLOSED;
    }
    if (question === asked.current) setOpen(next);
  }, []);

  useEffect(() => {
    const onClosed = () => void refresh();
    window.addEventListener(OUTPUT_CLOSED_EVENT, onClosed);
    void refresh();
    return () => window.removeEventListener(OUTPUT_CLOSED_EVENT, onClosed);
  }, [refresh]);

  const toggle = async (
    isOpenNow: boolean,
    closeWindow: () => Promise<void>,
    openWindow: () => Promise<void>,
  ) => {
    setBusy(true);
    try {
      await (isOpenNow ? closeWindow() : openWindow());
    } catch {
      // The buttons show the windows as they now are; nothing more to say.
    } finally {
      await refresh();
      setBusy(false);
    }
  };

  return (
    <div className="flex flex-col gap-2" data-slot="output-windows-panel">
      <Button
        variant="outline"
        size="touch"
        disabled={busy}
        aria-pressed={open.audience}
        onClick={() => void toggle(open.audience, closeAudienceOutput, openAudienceOutput)}
      >
        {open.audience ? 'Close audience' : 'Audience output'}
      </Button>
      <Button
        variant="outline"
        size="touch"
        disabled={busy}
        aria-pressed={open.confidence}
        onClick={() => void toggle(open.confidence, closeConfidenceMonitor, openConfidenceMonitor)}
      >
        {open.confidence ? 'Close confidence' : 'Confidence monitor'}
      </Button>
    </div>
  );
}
