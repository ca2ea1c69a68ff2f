export * from './look-override';
export * from './override-values';
export * from './pacing';
export * from './look-override-controls';
