export * from './particle-config';
export * from './particle-field';
export * from './particle-drawing';
export * from './particle-loop';
export * from './frame-gate';
export * from './particle-canvas';
export * from './stage-effects';
