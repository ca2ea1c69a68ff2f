export * from './lyrics-search';
export * from './lyrics-lookup';
