export * from './picker-passage';
export * from './picker-preview';
export * from './scripture-picker';
