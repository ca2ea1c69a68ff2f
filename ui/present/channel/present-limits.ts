// The numbers a receiver holds every message to. Senders keep to the same numbers, so a
// message outside them can only come from a damaged or foreign page and is dropped.

/** The broadcast channel and the app event share this one name. */
export const PRESENT_CHANNEL_NAME = 'quarn-present';

/** A program holds at most this many entries, so a longer list is never real. */
export const PRESENT_MAX_CUES = 40;
export const PRESENT_MAX_TITLE = 200;
export const PRESENT_MAX_LYRICS = 20_000;
export const PRESENT_MAX_MEDIA_SLIDES = 40;
export const PRESENT_MAX_MEDIA_SOURCE = 2048;
export const PRESENT_MAX_MIME = 40;
/** A MIME type that is missing or too long reads as a picture. */
export const PRESENT_DEFAULT_MIME = 'image/png';
/** One day of media; a later position is a damaged clock. */
export const PRESENT_MAX_MEDIA_TIME_S = 86_400;
export const PRESENT_MAX_SONG_AUDIO_INDEX = 40;
