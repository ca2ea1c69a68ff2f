// The numbers that keep the deck's players and the output's followers together.

/** A clock is reported at most this often, unless the report is forced. */
export const CLOCK_REPORT_INTERVAL_MS = 250;
/** A follower leaves small drift alone: seeking stutters more than the drift shows. */
export const FOLLOW_TOLERANCE_S = 0.35;
/** Local media loops by hand just before its end, so no ended event ever shows a gap. */
export const LOCAL_LOOP_LEAD_S = 0.08;
export const LOCAL_LOOP_RESTART_S = 0.01;
/** Fade-out of background audio that stops for blackout or a missing source. */
export const DEFAULT_STOP_FADE_S = 2;
/** Background-audio volume before any settings arrive. */
export const INITIAL_AUDIO_VOLUME = 0.85;
/** How often the status pill redraws the time while audio plays or fades. */
export const PILL_REFRESH_MS = 250;
/** The present channel refuses clocks beyond a day. */
export const MAX_CLOCK_MEDIA_TIME_S = 86_400;
