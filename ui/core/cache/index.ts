export * from './query-cache';
export * from './use-cached-query';
