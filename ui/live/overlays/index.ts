export * from '../../present/overlays/overlay-defaults';
export * from './overlay-functions';
export * from '../../present/overlays/overlay-model';
export * from './use-applied-overlays';
export * from '../../present/overlays/youtube-link';
