export * from './query-cache';
export * from './use-cached-query';
export * from './warm-library-cache';
