export * from './effects';
export * from './karaoke';
export * from './lyric-style';
export * from './use-stage-fit';
export * from './use-prefers-reduced-motion';
export * from './lyric-stage';
export * from './theme-thumbnail';
