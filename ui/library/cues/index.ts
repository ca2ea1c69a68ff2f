export * from './cue-slide';
export * from './cue';
