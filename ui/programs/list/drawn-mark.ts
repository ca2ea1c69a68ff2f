/**
 * The user-timing mark of the first frame that shows the loaded programs list, so start-up
 * can be measured to what the operator first sees (bench/live_latency.sh).
 */
export const PROGRAMS_DRAWN_MARK = 'quarn-programs-drawn';
