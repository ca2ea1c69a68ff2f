export * from './look-override';
export * from './override-values';
export * from './tempo';
export * from './pacing';
