export * from './clicker-token';
export * from './define-server-fn';
export * from './program-functions';
export * from './programs-pacing';
export * from './validators';
