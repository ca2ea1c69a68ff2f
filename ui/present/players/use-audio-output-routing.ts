import { useEffect, type RefObject } from 'react';
import { AUDIO_OUTPUT_CHANGED_EVENT, routeToChosenDevice } from './audio-output-device';

/** Routes the element to the chosen device whenever it takes a source and on every change. */
export function useAudioOutputRouting(
  mediaRef: RefObject<HTMLMediaElement | null>,
  src: string | null | undefined,
): void {
  useEffect(() => {
    if (src) routeToChosenDevice(mediaRef.current);
  }, [mediaRef, src]);

  useEffect(() => {
    const onChange = () => routeToChosenDevice(mediaRef.current);
    window.addEventListener(AUDIO_OUTPUT_CHANGED_EVENT, onChange);
    return () => window.removeEventListener(AUDIO_OUTPUT_CHANGED_EVENT, onChange);
  }, [mediaRef]);
}
