export * from './present-repository';
export * from './present-snapshot';
export * from './present-recovery';
export { createPresentRepository, mergePresentLive } from './present-store';
export { presentClickerTokens } from './clicker-token-store';
