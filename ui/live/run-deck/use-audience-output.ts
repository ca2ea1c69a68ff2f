// Whether the audience output window is open, asked of the window manager at
// mount and every two seconds, and an opener that asks again once it opened.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { RunDeckServices } from './run-deck-types';

export const AUDIENCE_CHECK_MS = 2000;

type AudienceCalls = Pick<RunDeckServices, 'isAudienceOutputOpen' | 'openAudienceOutput'>;

export function useAudienceOutput(services: AudienceCalls) {
  const [open, setOpen] = useState(false);
  const servicesRef = useRef(services);
  const mounted = useRef(true);
  useEffect(() => {
    servicesRef.current = services;
  });

  const check = useCallback(async () => {
    try {
      const isOpen = await servicesRef.current.isAudienceOutputOpen();
      if (mounted.current) setOpen(isOpen);
    } catch (error) {
      console.error('Run deck: asking for the audience output failed:', error);
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    void check();
    const timer = setInterval(() => void check(), AUDIENCE_CHECK_MS);
    return () => {
      mounted.current = false;
      clearInterval(timer);
    };
  }, [check]);

  const openOutput = useCallback(async () => {
    try {
      await servicesRef.current.openAudienceOutput();
    } catch (error) {
      console.error('Run deck: opening the audience output failed:', error);
    }
    await check();
  }, [check]);

  return { open, openOutput };
}
