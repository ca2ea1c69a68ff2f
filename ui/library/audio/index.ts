export {
  localAudioSources,
  NO_ITEM_MESSAGE,
  NOT_AUDIO_MESSAGE,
  UPLOAD_FALLBACK_MESSAGE,
  uploadFailureMessage,
  type AudioChoice,
  type BackgroundAudioSources,
} from './audio-sources';
export * from './background-audio';
export {
  createSongAudioFunctions,
  type SongAudioDeps,
  type SongAudioFunctions,
  type SongBackgroundAudioAnswer,
} from './song-audio-function';
export {
  SongBackgroundAudioSettings,
  type SongBackgroundAudioSettingsProps,
} from './song-background-audio-settings';
