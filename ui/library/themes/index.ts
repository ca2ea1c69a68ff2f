export * from './theme-look';
export * from './look-reader';
export * from './look-validator';
export * from './look-style';
export * from './particles';
export * from './built-in-themes';
export * from './uuid-pattern';
export * from './numeric-text';
