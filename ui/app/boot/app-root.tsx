import { RouterProvider } from '@tanstack/react-router';
import { useEffect, useRef, useState } from 'react';
import { Toaster, TooltipProvider } from '../../core/kit';
import { createDesktopRepositories, type DesktopRepositories } from '../repositories';
import { createAppRouter, type AppRouter } from '../routing';
import { installBootErrorHandlers } from './boot-error-handlers';
import { BootLoadingScreen } from './boot-loading-screen';
import { recordCleanExit } from './clean-exit';
import { afterProgramsDrawn } from './after-programs-drawn';
import { startGlobalShortcuts, startWarmLibraryCache } from './ready-work';
import { RepositoriesProvider } from '../../core/db/repositories-context';
import { StartupErrorBoundary } from './startup-error-boundary';
import type { StartupFailure } from './startup-failure';
import { StartupFailureScreen } from './startup-failure-screen';
import { useDatabaseReady } from './use-database-ready';

const ROOT_CLASSES = ['dark', 'app-green'];

// The operator window: waits for the local database, then shows the routed
// library; any failure on the way ends on the failure screen for good. A
// `router` that has matched the window's address already (see main-app.tsx)
// draws its screen in the first render; without one, the router is made here
// and matches once mounted, a render later.
export function AppRoot({ router: given }: { router?: AppRouter } = {}) {
  const [repos] = useState<DesktopRepositories>(() => createDesktopRepositories());
  const [router] = useState(() => given ?? createAppRouter());
  const { ready, failure: openFailure } = useDatabaseReady();
  const [failure, setFailure] = useState<StartupFailure | null>(null);
  const readyWorkStarted = useRef(false);

  useEffect(() => {
    const html = document.documentElement;
    html.classList.add(...ROOT_CLASSES);
    html.setAttribute('data-quarn-appearance', 'dark');
    return () => html.classList.remove(...ROOT_CLASSES);
  }, []);

  useEffect(() => {
    if (ready) return;
    return installBootErrorHandlers(setFailure);
  }, [ready]);

  useEffect(() => {
    if (!ready || readyWorkStarted.current) return;
    return afterProgramsDrawn(() => {
      readyWorkStarted.current = true;
      startWarmLibraryCache(repos);
      startGlobalShortcuts();
    });
  }, [ready, repos]);

  useEffect(() => {
    if (!ready) return;
    const onUnload = () => {
      void recordCleanExit();
    };
    window.addEventListener('beforeunload', onUnload);
    return () => window.removeEventListener('beforeunload', onUnload);
  }, [ready]);

  const shown = openFailure ?? failure;
  let screen;
  if (shown) {
    screen = <StartupFailureScreen failure={shown} />;
  } else if (ready) {
    screen = (
      <StartupErrorBoundary onError={setFailure}>
        <RepositoriesProvider repos={repos}>
          <TooltipProvider>
            <RouterProvider router={router} />
          </TooltipProvider>
        </RepositoriesProvider>
      </StartupErrorBoundary>
    );
  } else {
    screen = <BootLoadingScreen />;
  }
  return (
    <>
      {screen}
      <Toaster />
    </>
  );
}
