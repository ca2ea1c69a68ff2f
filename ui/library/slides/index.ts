export * from './scene-types';
export * from './slide-image-path';
export * from './scene-validation';
export * from './scene-forms';
