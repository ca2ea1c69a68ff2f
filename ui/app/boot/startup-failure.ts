export interface StartupFailure {
  title: string;
  message: string;
  // A stack trace, possibly followed by the component stack.
  detail?: string;
}

export const STARTUP_FAILURE_TITLE = "Quarn couldn't start";
export const EMPTY_ERROR_MESSAGE = 'Something went wrong while opening the local database.';

// The shell rejects refused calls with plain texts, so a thrown string is as
// common as an error object here.
export function startupFailureFrom(thrown: unknown): StartupFailure {
  if (thrown instanceof Error) {
    const failure: StartupFailure = {
      title: STARTUP_FAILURE_TITLE,
      message: thrown.message || EMPTY_ERROR_MESSAGE,
    };
    if (thrown.stack) failure.detail = thrown.stack;
    return failure;
  }
  return { title: STARTUP_FAILURE_TITLE, message: String(thrown) };
}
