// The audience output and confidence monitor pages, and the pieces they share.
export { ConfidenceApp, CONFIDENCE_TICK_MS } from './confidence-app';
export { formatRunTime, formatTimeOfDay } from './clock-text';
export {
  FOLLOW_POLL_HIDDEN_MS,
  FOLLOW_POLL_VISIBLE_MS,
  startFollowPoller,
  type FollowPoller,
  type FollowPollerOptions,
} from './follow-poller';
export { isTypingTarget, supportsFullscreen, toggleDocumentFullscreen } from './fullscreen';
export { OutputApp, type OutputAppProps } from './output-app';
export * from './output-state';
export { PresentSlideSurface, type PresentSlideSurfaceProps } from './present-slide-surface';
export * from './slide-choice';
export { useOutputFollowPoll, type FollowRead } from './use-output-follow-poll';
