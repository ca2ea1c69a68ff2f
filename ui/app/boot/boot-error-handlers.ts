import {
  SET_FULLSCREEN_NOT_ALLOWED,
  UNKNOWN_WINDOW_LABEL,
  WINDOW_WAS_CLOSED,
} from '../../core/shell';
import { STARTUP_FAILURE_TITLE, startupFailureFrom, type StartupFailure } from './startup-failure';

const WINDOW_ERROR_FALLBACK = 'An unexpected error occurred.';

// What the output windows cause while one closes or is refused full screen:
// the operator needs no failure screen for those.
const IGNORABLE_WINDOW_TEXTS = [
  SET_FULLSCREEN_NOT_ALLOWED,
  WINDOW_WAS_CLOSED,
  UNKNOWN_WINDOW_LABEL,
];

function reasonText(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  if (typeof reason === 'string') return reason;
  return '';
}

export function isIgnorableWindowError(reason: unknown): boolean {
  const text = reasonText(reason);
  return IGNORABLE_WINDOW_TEXTS.some((ignorable) => text.includes(ignorable));
}

// Until the database is open, anything that goes wrong on the page is a
// failed start; the returned function ends that.
export function installBootErrorHandlers(onFailure: (failure: StartupFailure) => void): () => void {
  const onError = (event: ErrorEvent) => {
    event.preventDefault();
    const failure: StartupFailure = {
      title: STARTUP_FAILURE_TITLE,
      message: event.message || WINDOW_ERROR_FALLBACK,
    };
    const thrown: unknown = event.error;
    if (thrown instanceof Error && thrown.stack) failure.detail = thrown.stack;
    onFailure(failure);
  };
  const onRejection = (event: PromiseRejectionEvent) => {
    event.preventDefault();
    const reason: unknown = event.reason;
    if (isIgnorableWindowError(reason)) return;
    onFailure(startupFailureFrom(reason));
  };
  window.addEventListener('error', onError);
  window.addEventListener('unhandledrejection', onRejection);
  return () => {
    window.removeEventListener('error', onError);
    window.removeEventListener('unhandledrejection', onRejection);
  };
}
