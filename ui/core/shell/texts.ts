// Texts the host sends that the UI matches on. Both halves read them from one
// file; the host compiles the same strings in.
import shellTexts from '../../../config/texts/shell-texts.json';

export const UNKNOWN_WINDOW_LABEL: string = shellTexts.unknownWindowLabel;
export const WINDOW_WAS_CLOSED: string = shellTexts.windowWasClosed;
export const SET_FULLSCREEN_NOT_ALLOWED: string = shellTexts.setFullscreenNotAllowed;

// Our own texts for a bridge connection that failed or went away. Calls reject
// with plain strings, like the host's refusals, so one code path shows both.
export const CONNECTION_LOST = 'Connection to Quarn was lost.';
export const CONNECTION_REFUSED = "Quarn refused this window's connection.";
export const NOT_IN_DESKTOP_SHELL = 'This page is not running inside the Quarn desktop app.';
