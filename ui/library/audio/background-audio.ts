// Background-track settings of a song (or of one setlist entry), their strict
// reader for saving, the tolerant reader for stored JSON, and the step that
// turns them into a playable track.
import { isPlainObject } from '../themes/look-reader';
import { readFiniteNumber } from '../themes/numeric-text';
import { isUuid } from '../themes/uuid-pattern';

export interface BackgroundAudioSettings {
  enabled: boolean;
  mediaId: string | null;
  volume: number;
  loop: boolean;
  startOffsetSec: number;
  fadeInSec: number;
  fadeOutSec: number;
  continueAcrossSlides: boolean;
}

export interface ResolvedBackgroundAudio extends BackgroundAudioSettings {
  title: string;
  src: string;
  mime: string;
  durationSec: null;
}

export const DEFAULT_BACKGROUND_AUDIO: Readonly<BackgroundAudioSettings> = Object.freeze({
  enabled: false,
  mediaId: null,
  volume: 0.85,
  loop: false,
  startOffsetSec: 0,
  fadeInSec: 0,
  fadeOutSec: 2,
  continueAcrossSlides: true,
});

function isUnset(value: unknown): boolean {
  return value === undefined || value === null || value === '';
}

function readSeconds(value: unknown, limit: number, label: string): number {
  if (isUnset(value)) return 0;
  const seconds = readFiniteNumber(value);
  if (seconds === null || seconds < 0 || seconds > limit)
    throw new Error(`${label} must be 0 to ${limit} seconds`);
  return seconds;
}

// Older saves and hand-edited rows hold the volume as text, or even as a
// boolean; anything JavaScript reads as a number in 0..1 is kept.
function readVolume(value: unknown): number {
  if (isUnset(value)) return DEFAULT_BACKGROUND_AUDIO.volume;
  const volume = typeof value === 'number' ? value : asNumber(value);
  if (!Number.isFinite(volume) || volume < 0 || volume > 1)
    throw new Error('Volume must be between 0 and 100%');
  return volume;
}

function asNumber(value: unknown): number {
  try {
    return Number(value);
  } catch {
    // Symbols and objects whose conversion throws are no number at all.
    return Number.NaN;
  }
}

/** Strict: throws the sentence the operator sees when saving. */
export function parseBackgroundAudio(value: unknown): BackgroundAudioSettings | null {
  if (value === null || value === undefined) return null;
  if (!isPlainObject(value)) throw new Error('Invalid background audio settings');
  const enabled = value.enabled === true;
  let mediaId: string | null = null;
  if (!isUnset(value.mediaId)) {
    if (!isUuid(value.mediaId)) throw new Error('Choose a valid audio file');
    mediaId = value.mediaId;
  }
  const volume = readVolume(value.volume);
  const startOffsetSec = readSeconds(value.startOffsetSec, 3600, 'Start offset');
  const fadeInSec = readSeconds(value.fadeInSec, 30, 'Fade in');
  const fadeOutSec = readSeconds(value.fadeOutSec, 30, 'Fade out');
  if (mediaId === null) {
    if (!enabled) return null;
    throw new Error('Choose an audio file or turn background audio off');
  }
  return {
    enabled,
    mediaId,
    volume: Math.min(1, Math.max(0, volume)),
    loop: value.loop === true,
    startOffsetSec,
    fadeInSec,
    fadeOutSec,
    continueAcrossSlides: value.continueAcrossSlides !== false,
  };
}

/**
 * Switches the track on: the defaults of a new form, then whatever the current
 * settings say, with the given track.
 */
export function enableBackgroundAudio(
  current: BackgroundAudioSettings | null,
  mediaId: string | null,
): BackgroundAudioSettings {
  return { ...DEFAULT_BACKGROUND_AUDIO, ...current, enabled: true, mediaId };
}

/** A copy without its background track, for what other windows are sent. */
export function omitBackgroundAudio<T extends { backgroundAudio?: unknown }>(
  value: T,
): Omit<T, 'backgroundAudio'> {
  const { backgroundAudio: _dropped, ...rest } = value;
  void _dropped;
  return rest;
}

/** Tolerant: an unreadable value means no audio. */
export function readBackgroundAudio(value: unknown): BackgroundAudioSettings | null {
  try {
    return parseBackgroundAudio(value);
  } catch {
    return null;
  }
}

/** A stored column: JSON text of the settings, or NULL. */
export function readStoredBackgroundAudio(column: unknown): BackgroundAudioSettings | null {
  if (typeof column !== 'string' || column.trim() === '') return null;
  try {
    return readBackgroundAudio(JSON.parse(column));
  } catch {
    return null;
  }
}

const UNKNOWN_MIME = 'application/octet-stream';

/** The media-repository operations resolving needs. */
export interface AudioMediaSource {
  get(id: string): Promise<{
    title: string;
    kind: string;
    slides: readonly { path: string; mime: string | null; src: string }[];
  } | null>;
  resolveUrl(relativePath: string): Promise<string>;
}

export async function resolveBackgroundAudio(
  media: AudioMediaSource,
  settings: BackgroundAudioSettings | null,
): Promise<ResolvedBackgroundAudio | null> {
  if (settings === null || !settings.enabled || settings.mediaId === null) return null;
  const item = await media.get(settings.mediaId);
  if (item === null || item.kind !== 'audio') return null;
  const slide = item.slides[0];
  if (slide === undefined) return null;
  const src = slide.src !== '' ? slide.src : await media.resolveUrl(slide.path);
  if (src === '') return null;
  // `get` reads an unset type as the generic octet stream; a track without
  // one is taken to be MP3, the form every upload offers first.
  const mime = slide.mime === null || slide.mime === UNKNOWN_MIME ? 'audio/mpeg' : slide.mime;
  return { ...settings, title: item.title, src, mime, durationSec: null };
}
