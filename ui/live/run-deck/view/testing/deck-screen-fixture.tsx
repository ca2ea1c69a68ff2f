// The run-deck screen for jsdom tests over test repositories: the page's
// host calls answered as a shell with no clicker server running, and a way to
// let every pending answer and render through.
import { act, render } from '@testing-library/react';
import { RepositoriesProvider } from '../../../../core/db/repositories-context';
import { TooltipProvider } from '../../../../core/kit';
import type { TestRepositories } from '../../../../app/repositories/testing/test-repositories';
import { RunDeckScreen, type RunDeckPageDeps } from '../run-deck-page';

export async function drain(): Promise<void> {
  for (let round = 0; round < 20; round += 1)
    await act(async () => {
      await new Promise((resolve) => setImmediate(resolve));
    });
}

export function stillHostDeps(
  t: TestRepositories,
  options: { audienceOpen?: boolean; calls?: string[] } = {},
): RunDeckPageDeps {
  return {
    database: () => Promise.resolve(t.db.database),
    invoke: <T,>(cmd: string) => {
      options.calls?.push(cmd);
      return cmd === 'clicker_server_status'
        ? Promise.resolve({ running: false } as T)
        : Promise.resolve(null as T);
    },
    audienceOutput: {
      isOpen: () => Promise.resolve(options.audienceOpen ?? false),
      open: () => Promise.resolve(),
    },
    writeClipboard: () => Promise.resolve(),
    listen: () => Promise.resolve(() => Promise.resolve()),
    inShell: () => true,
  };
}

export function renderRunDeckScreen(
  t: TestRepositories,
  programId: string,
  deps: RunDeckPageDeps,
  onExit: () => void = () => {},
) {
  return render(
    <RepositoriesProvider repos={t.repos}>
      <TooltipProvider>
        <RunDeckScreen
          programId={programId}
          exit={{ href: '#/app/programs/x', go: onExit }}
          deps={deps}
        />
      </TooltipProvider>
    </RepositoriesProvider>,
  );
}
