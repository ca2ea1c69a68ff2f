// "Copy public link": the read-only page's address to the clipboard while the LAN share
// runs, with a short "copied" mark; without the share the button is off, with a tip.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { RunDeckServices } from './run-deck-types';
import type { RunDeckViewModel } from './run-deck-view-model';

export const PUBLIC_LINK_COPIED_MS = 1600;
export const PUBLIC_LINK_TIP = 'Turn on Share on this network before copying a public link.';

type LinkCalls = Pick<RunDeckServices, 'publicPresentUrl' | 'writeClipboard'>;

export function usePublicLink(
  programId: string,
  shareActive: boolean,
  services: LinkCalls,
): RunDeckViewModel['publicLink'] {
  const [copied, setCopied] = useState(false);
  const [trackedProgram, setTrackedProgram] = useState(programId);
  // A new program starts without the mark.
  if (trackedProgram !== programId) {
    setTrackedProgram(programId);
    setCopied(false);
  }
  const mounted = useRef(true);
  const copyTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      clearTimeout(copyTimer.current);
    };
  }, []);

  const copy = useCallback(async () => {
    if (!shareActive) return;
    try {
      const url = await services.publicPresentUrl();
      if (url === null) return;
      await services.writeClipboard(url);
      if (!mounted.current) return;
      setCopied(true);
      clearTimeout(copyTimer.current);
      copyTimer.current = setTimeout(() => setCopied(false), PUBLIC_LINK_COPIED_MS);
    } catch (error) {
      console.error('Run deck: copying the public link failed:', error);
    }
  }, [shareActive, services]);

  return { copied, disabled: !shareActive, tip: shareActive ? null : PUBLIC_LINK_TIP, copy };
}
