// Texts the host sends that the UI matches on; the host defines the same
// strings next to the code that produces them.
export const UNKNOWN_WINDOW_LABEL = 'Unknown window label';
export const WINDOW_WAS_CLOSED = 'window was closed';
export const SET_FULLSCREEN_NOT_ALLOWED = 'set_fullscreen not allowed';

// Our own texts for a bridge connection that failed or went away. Calls reject
// with plain strings, like the host's refusals, so one code path shows both.
export const CONNECTION_LOST = 'Connection to Quarn was lost.';
export const CONNECTION_REFUSED = "Quarn refused this window's connection.";
export const NOT_IN_DESKTOP_SHELL = 'This page is not running inside the Quarn desktop app.';
