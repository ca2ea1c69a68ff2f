// The present channel: the run deck's whole state carried to the output and confidence
// windows, and the checks every receiver applies.
export * from './present-limits';
export * from './present-message';
export { parseMediaSource } from './media-source';
export { parseMediaSlides, parsePresentSongs } from './present-songs';
export { clockPositionAt, parseSongAudioClock, parseVideoClock } from './clocks';
export { dispatchPresentMessage, type PresentHandlers } from './dispatch';
export { emitPresentEvent, listenPresentEvent, postPresentMessage } from './transport';
export { overlaysMessage, postOverlaysMessage } from './overlay-post';
export {
  presentPlaceOf,
  usePresentPublisher,
  type ClockHolder,
  type PresentPlace,
  type PresentPublisher,
} from './use-present-publisher';
export { usePresentSubscriber, type PresentSubscriberOptions } from './use-present-subscriber';
