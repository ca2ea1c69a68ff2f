export * from './clicker-token';
export * from '../../library/server-functions/define-server-fn';
export * from './program-functions';
export * from './programs-pacing';
export * from '../../library/server-functions/validators';
export * from './window-program-functions';
