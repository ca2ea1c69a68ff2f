export * from './lyrics-text';
export * from './section-header';
export * from './slide-split';
export * from './slicing';
export * from './section-header-edit';
export * from './section-kinds';
export * from './section-rail';
