export * from './deck-types';
export * from './override-compare';
export * from './run-clock';
export * from './use-present-deck';
