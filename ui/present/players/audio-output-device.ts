// The sound device the operator chose, shared by every window of the program through
// local storage, and the routing of media elements to it. Any platform that cannot list
// or choose devices (no devices, no permission, an element without setSinkId) plays on
// the system default.

export const AUDIO_OUTPUT_DEVICE_KEY = 'quarn-audio-output-device';
export const AUDIO_OUTPUT_CHANGED_EVENT = 'quarn-audio-output-changed';

function storage(): Storage | null {
  try {
    return typeof window !== 'undefined' ? window.localStorage : null;
  } catch {
    return null;
  }
}

/** The chosen device id, or null for the system default. */
export function readAudioOutputDevice(): string | null {
  try {
    const id = storage()?.getItem(AUDIO_OUTPUT_DEVICE_KEY) ?? null;
    return id === '' ? null : id;
  } catch {
    return null;
  }
}

/** Stores the choice (null forgets it) and tells every player in this window. */
export function writeAudioOutputDevice(id: string | null): void {
  const store = storage();
  try {
    if (id === null || id === '') store?.removeItem(AUDIO_OUTPUT_DEVICE_KEY);
    else store?.setItem(AUDIO_OUTPUT_DEVICE_KEY, id);
  } catch {
    // Storage full or refused: the players keep the device they have.
  }
  window.dispatchEvent(new Event(AUDIO_OUTPUT_CHANGED_EVENT));
}

export async function listAudioOutputDevices(): Promise<MediaDeviceInfo[]> {
  try {
    const devices = navigator.mediaDevices;
    if (!devices || typeof devices.enumerateDevices !== 'function') return [];
    const all = await devices.enumerateDevices();
    return all.filter((device) => device.kind === 'audiooutput');
  } catch {
    return [];
  }
}

type SinkChoosing = HTMLMediaElement & { setSinkId?: (id: string) => Promise<void> };

function chooseSink(media: HTMLMediaElement, id: string): void {
  const element = media as SinkChoosing;
  if (typeof element.setSinkId !== 'function') return;
  try {
    element.setSinkId(id).catch(() => {
      // A device that went away, or one the page may not use: it keeps its current one.
    });
  } catch {
    // As above, for a platform that refuses at once.
  }
}

/** Asks the element to play on the device; anything missing or refused changes nothing. */
export function applyAudioOutputDevice(
  media: HTMLMediaElement | null | undefined,
  id: string | null | undefined,
): void {
  if (!media || !id) return;
  chooseSink(media, id);
}

/**
 * Routes the element to the stored choice. Choosing the system default again moves the
 * element back at once (the empty id means the default), so a player never stays on a
 * device the operator turned away from.
 */
export function routeToChosenDevice(media: HTMLMediaElement | null | undefined): void {
  if (!media) return;
  const id = readAudioOutputDevice();
  if (id) applyAudioOutputDevice(media, id);
  else if ((media as SinkChoosing).sinkId) chooseSink(media, '');
}
