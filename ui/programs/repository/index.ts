export * from './program-records';
export * from './load-owned-program';
export * from './programs-repository';
