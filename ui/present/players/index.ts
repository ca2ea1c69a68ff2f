// The players of the stages: the media player (master in the run deck, follower in the
// audience output), the background-audio player with its controls and status pill, and
// the choice of sound device shared by every window.
export {
  applyAudioOutputDevice,
  AUDIO_OUTPUT_CHANGED_EVENT,
  AUDIO_OUTPUT_DEVICE_KEY,
  listAudioOutputDevices,
  readAudioOutputDevice,
  routeToChosenDevice,
  writeAudioOutputDevice,
} from './audio-output-device';
export { BackgroundAudioControls } from './background-audio-controls';
export { BackgroundAudioPill, type BackgroundAudioPillProps } from './background-audio-pill';
export {
  backgroundAudioPhase,
  type BackgroundAudioInput,
  type BackgroundAudioPhase,
  type BackgroundAudioTransport,
} from './background-audio-types';
export { followClock, sampleClock, type ClockedMedia } from './clock-follow';
export { MediaPlayer, type MediaPlayerProps } from './media-player';
export { formatAudioTime, formatMediaTime } from './media-time';
export { isLocalMediaSource } from './media-source-kind';
export * from './player-timing';
export { useAudioOutputRouting } from './use-audio-output-routing';
export { useBackgroundAudio, type BackgroundAudioPlayer } from './use-background-audio';
