export * from './deck-position';
export * from './live-functions';
export * from './live-requests';
export * from './snapshot-builder';
