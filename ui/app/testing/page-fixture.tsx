// What the jsdom page suites stand on: the app's routes rendered over real
// repositories (a migrated SQLite file per test), a loopback bridge that plays
// the host for the page's shell client, and the window layout jsdom lacks.
import { createMemoryHistory, RouterProvider } from '@tanstack/react-router';
import { act, cleanup, render, type RenderResult } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { RepositoriesProvider } from '../../core/db/repositories-context';
import { BridgeServer } from '../../core/shell/testing/bridge-server';
import { resetWarmLibraryCacheForTests } from '../cache/warm-library-cache';
import {
  openTestRepositories,
  type TestRepositories,
} from '../repositories/testing/test-repositories';
import { createAppRouter, type AppRouter } from '../routing/routes';

/**
 * jsdom lays nothing out: media queries answer `wide()` (the wide layout
 * unless told), the column layout finds a ResizeObserver, and scrolling does
 * nothing. Call it in a beforeEach.
 */
export function standInWindowLayout(wide: () => boolean = () => true): void {
  window.matchMedia = ((query: string) => ({
    matches: wide(),
    media: query,
    addEventListener: () => {},
    removeEventListener: () => {},
  })) as unknown as typeof window.matchMedia;
  window.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
  window.scrollTo = () => {};
}

/** A loopback bridge for the whole file, with the page's shell client pointed at it. */
export function withBridgeStandIn(): { readonly server: BridgeServer } {
  let server: BridgeServer | null = null;
  beforeAll(async () => {
    vi.stubGlobal('WebSocket', NodeWebSocket);
    server = await BridgeServer.start();
    window.__QUARN_DESKTOP__ = true;
    window.__QUARN_SHELL__ = { label: 'main', secret: server.secret, bridge: server.url };
  });
  afterAll(async () => {
    delete window.__QUARN_DESKTOP__;
    delete window.__QUARN_SHELL__;
    await server?.stop();
    vi.unstubAllGlobals();
  });
  return {
    get server() {
      if (server === null) throw new Error('The bridge stand-in starts in beforeAll.');
      return server;
    },
  };
}

/**
 * Fresh repositories over a new migrated database for every test, with the
 * warm library cache emptied; the page is unmounted and the database closed
 * after it.
 */
export function withPageRepositories(): { readonly t: TestRepositories } {
  let t: TestRepositories | null = null;
  beforeEach(() => {
    t = openTestRepositories();
    resetWarmLibraryCacheForTests();
  });
  afterEach(() => {
    cleanup();
    t?.close();
  });
  return {
    get t() {
      if (t === null) throw new Error('The page repositories open in beforeEach.');
      return t;
    },
  };
}

/**
 * Renders the app's routes at `path` over `repos` and waits for the route to
 * load. `around` wraps the routes (a provider, a toaster beside them).
 */
export async function openRoute(
  path: string,
  repos: object,
  around: (routes: ReactNode) => ReactNode = (routes) => routes,
): Promise<{ router: AppRouter; view: RenderResult }> {
  const router = createAppRouter(createMemoryHistory({ initialEntries: [path] }));
  const view = render(
    <RepositoriesProvider repos={repos}>
      {around(<RouterProvider router={router} />)}
    </RepositoriesProvider>,
  );
  await act(() => router.load());
  return { router, view };
}
