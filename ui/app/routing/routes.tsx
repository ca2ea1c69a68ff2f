import {
  createHashHistory,
  createRootRoute,
  createRoute,
  createRouter,
  Outlet,
  redirect,
  type AsyncRouteComponent,
  type ErrorComponentProps,
  type RouterHistory,
} from '@tanstack/react-router';
import { useEffect, type ReactNode } from 'react';
import { afterProgramsDrawn } from '../boot/after-programs-drawn';
import { AppShell } from './app-shell';
import {
  DesktopSettingsPage,
  MediaPage,
  ProgramBuilderPage,
  ProgramsPage,
  RunDeckPage,
  SlideDeckEditorPage,
  SlidesPage,
  SongsPage,
  ThemeEditorPage,
  ThemesPage,
} from './screens';

const rootRoute = createRootRoute({ component: Outlet });

// A route that draws its screen inside something of its own still waits, like
// the screen itself, for the screen's chunk before it shows.
function drawing(screen: Pick<AsyncRouteComponent<unknown>, 'preload'>, draw: () => ReactNode) {
  return Object.assign(draw, { preload: screen.preload });
}

const startRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/',
  beforeLoad: () => {
    // eslint-disable-next-line @typescript-eslint/only-throw-error -- the router's redirect is thrown by design
    throw redirect({ to: '/app', replace: true });
  },
});

const appRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/app',
  component: () => <AppShell />,
});

const programsRoute = createRoute({
  getParentRoute: () => appRoute,
  path: '/',
  component: function ProgramsRouteScreen() {
    useEffect(() => afterProgramsDrawn(loadScreensTheListLeadsTo), []);
    return <ProgramsPage />;
  },
});

const songsRoute = createRoute({
  getParentRoute: () => appRoute,
  path: 'songs',
  component: SongsPage,
});

const slidesRoute = createRoute({
  getParentRoute: () => appRoute,
  path: 'slides',
  component: SlidesPage,
});

const mediaRoute = createRoute({
  getParentRoute: () => appRoute,
  path: 'media',
  component: MediaPage,
});

const themesRoute = createRoute({
  getParentRoute: () => appRoute,
  path: 'themes',
  component: ThemesPage,
});

const newThemeRoute = createRoute({
  getParentRoute: () => appRoute,
  path: 'themes/new',
  component: drawing(ThemeEditorPage, () => <ThemeEditorPage />),
});

const themeRoute = createRoute({
  getParentRoute: () => appRoute,
  path: 'themes/$themeId',
  component: drawing(ThemeEditorPage, function ThemeRouteScreen() {
    const { themeId } = themeRoute.useParams();
    return <ThemeEditorPage themeId={themeId} />;
  }),
});

const settingsRoute = createRoute({
  getParentRoute: () => appRoute,
  path: 'settings',
  component: DesktopSettingsPage,
});

// How long an idle load of the next likely screen's chunk waits for the window to
// be idle before it runs anyway.
const NEXT_SCREEN_LOAD_WAIT_MS = 3_000;

/**
 * Loads a screen's chunk when the window is idle: its script fetched and run, its
 * styles in the page. A first open of that screen then mounts at once, instead of
 * fetching, compiling and running its modules and restyling the whole page for its
 * newly inserted CSS on the way to its first frame. Not cancelled when the screen
 * that asked is left: the chunk is wanted all the same, and a route that opens first
 * shares its load.
 */
function loadWhenIdle(screen: Pick<AsyncRouteComponent<unknown>, 'preload'>): Promise<void> {
  if (typeof window.requestIdleCallback !== 'function') return Promise.resolve();
  return new Promise((resolve) => {
    window.requestIdleCallback(() => resolve(screen.preload?.()), {
      timeout: NEXT_SCREEN_LOAD_WAIT_MS,
    });
  });
}

/**
 * The screens the programs list leads to, once it has drawn: the builder, then the run
 * deck, which the list's play button opens, each at an idle moment of its own, so the
 * two loads never share one long task.
 */
function loadScreensTheListLeadsTo(): void {
  loadWhenIdle(ProgramBuilderPage)
    .then(() => loadWhenIdle(RunDeckPage))
    // A screen whose chunk did not load loads it when opened, as without this.
    .catch(() => undefined);
}

/**
 * The builder, which may be opened without the list first, loads the run deck's chunk
 * too once it has drawn: "Run service" then opens the deck without waiting for its
 * script, and the load stays off the builder's own open (its read leaves the window
 * idle before it has drawn).
 */
const loadRunDeckWhenIdle = () => void loadWhenIdle(RunDeckPage).catch(() => undefined);

const programRoute = createRoute({
  getParentRoute: () => appRoute,
  path: 'programs/$programId',
  component: drawing(ProgramBuilderPage, () => (
    <ProgramBuilderPage onDrawn={loadRunDeckWhenIdle} />
  )),
});

// The deck editor and the run deck take the whole window, without the shell.
const deckEditorRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/app/slides/$deckId',
  component: drawing(SlideDeckEditorPage, () => (
    <div className="flex h-full bg-background text-white">
      <SlideDeckEditorPage />
    </div>
  )),
});

const runRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/app/programs/$programId/run',
  component: drawing(RunDeckPage, () => (
    <div className="flex h-full flex-col overflow-hidden">
      <RunDeckPage />
    </div>
  )),
});

export const APP_ROUTES = rootRoute.addChildren([
  startRoute,
  appRoute.addChildren([
    programsRoute,
    songsRoute,
    slidesRoute,
    mediaRoute,
    themesRoute,
    newThemeRoute,
    themeRoute,
    settingsRoute,
    programRoute,
  ]),
  deckEditorRoute,
  runRoute,
]);

// The router catches a screen's throw (or a screen chunk that fails to load) at every
// route, and once more around them all, and would draw its own bare notice in place of
// the window. Thrown on, with the outer catch left out, the fault reaches the app's
// failure screen with its message and technical details.
function ThrowOn({ error }: ErrorComponentProps): never {
  throw error;
}

export function createAppRouter(history: RouterHistory = createHashHistory()) {
  return createRouter({
    routeTree: APP_ROUTES,
    history,
    defaultPreload: false,
    defaultErrorComponent: ThrowOn,
    disableGlobalCatchBoundary: true,
  });
}

export type AppRouter = ReturnType<typeof createAppRouter>;

/**
 * A router that starts matching the window's address (following the start's
 * redirect to the programs list) before anything is mounted; `matched` settles
 * once it has, and a router mounted then draws its screen in its first render.
 * A failure is left to the mounted router, which loads again and shows it.
 */
export function startAppRouter(history?: RouterHistory): {
  router: AppRouter;
  matched: Promise<void>;
} {
  const router = createAppRouter(history);
  return { router, matched: router.load().catch(() => {}) };
}

declare module '@tanstack/react-router' {
  interface Register {
    router: AppRouter;
  }
}
