export * from './overlay-defaults';
export * from './overlay-functions';
export * from './overlay-model';
export * from './use-applied-overlays';
export * from './youtube-link';
