export { AppRoot } from './app-root';
export { BOOT_LOADING_LABEL, BootLoadingScreen } from './boot-loading-screen';
export { installBootErrorHandlers, isIgnorableWindowError } from './boot-error-handlers';
export * from '../../core/build-settings';
export { recordCleanExit } from './clean-exit';
export { RepositoriesProvider } from '../../core/db/repositories-context';
export { useRepositories } from '../../live/repositories';
export { StartupErrorBoundary } from './startup-error-boundary';
export {
  EMPTY_ERROR_MESSAGE,
  STARTUP_FAILURE_TITLE,
  startupFailureFrom,
  type StartupFailure,
} from './startup-failure';
export { StartupFailureScreen } from './startup-failure-screen';
export {
  DB_OPEN_TIMEOUT_MS,
  useDatabaseReady,
  type DatabaseReadyState,
} from './use-database-ready';
export { withTimeout } from './with-timeout';
