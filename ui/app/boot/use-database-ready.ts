import { useEffect, useState } from 'react';
import { getDesktopDatabase, isDesktopDatabaseOpen } from '../../core/db';
import { startupFailureFrom, type StartupFailure } from './startup-failure';
import { withTimeout } from './with-timeout';

export const DB_OPEN_TIMEOUT_MS = 10_000;
const DB_OPEN_LABEL = 'Local database';

export interface DatabaseReadyState {
  ready: boolean;
  failure: StartupFailure | null;
}

// Opens the page's database once per mount. A failure is final: the handle
// stays failed for the page's life, so nothing here retries. A database the
// page's first script opened already is ready from the first render.
export function useDatabaseReady(): DatabaseReadyState {
  const [state, setState] = useState<DatabaseReadyState>(() => ({
    ready: isDesktopDatabaseOpen(),
    failure: null,
  }));
  useEffect(() => {
    let mounted = true;
    withTimeout(getDesktopDatabase(), DB_OPEN_TIMEOUT_MS, DB_OPEN_LABEL).then(
      () => {
        if (mounted) setState((now) => (now.ready ? now : { ready: true, failure: null }));
      },
      (thrown: unknown) => {
        if (mounted) setState({ ready: false, failure: startupFailureFrom(thrown) });
      },
    );
    return () => {
      mounted = false;
    };
  }, []);
  return state;
}
