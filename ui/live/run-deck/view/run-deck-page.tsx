// The route's screen: loads the program's run data, makes deck items that
// carry each entry's background track, runs the deck over the window's own
// database handle and host, and lets paired phones step it.
import { useNavigate, useParams } from '@tanstack/react-router';
import { useEffect, useMemo, useState } from 'react';
import { getRepositories } from '../../repositories';
import { getDesktopDatabase, type DesktopDatabase } from '../../../core/db';
import { registerGlobalShortcuts } from '../../../core/hotkeys/registration';
import { ErrorState, LoadingList } from '../../../core/kit';
import { invoke as shellInvoke, isDesktopShell, listen as shellListen } from '../../../core/shell';
import { createProgramFunctions } from '../../../programs/server-functions';
import { presentClickerTokens } from '../../present/clicker-token-store';
import type { HostInvoke, RunPageData } from '../../../programs/server-functions/program-functions';
import {
  isAudienceOutputOpen,
  isConfidenceMonitorOpen,
  openAudienceOutput,
  openConfidenceMonitor,
} from '../../../present/windows';
import {
  createClickerCommands,
  useDesktopLanShare,
  usePhoneClicker,
  type ClickerPanelCalls,
  type ListenFn,
} from '../clicker';
import { createRunDeckServices } from '../run-deck-services';
import type { RunDeckItem, RunDeckServices } from '../run-deck-types';
import { RunDeck } from './run-deck';

export const LOAD_RUN_DECK_FAILED = 'Could not load run deck.';

/** The text under the failure: what the load said, else that the program is gone. */
function loadFailureDetail(error: unknown): string {
  const text = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return text.trim() === '' ? 'Program not found.' : text;
}

/** Every song entry carries its resolved track from the first render. */
export function toDeckItems(data: RunPageData): RunDeckItem[] {
  return data.program.items.map((item) => ({
    entryId: item.entryId,
    song: { ...item.cue, backgroundAudio: item.backgroundAudio },
    tag: item.tag,
  }));
}

export interface RunDeckPageDeps {
  database: () => Promise<DesktopDatabase>;
  invoke: HostInvoke;
  audienceOutput: { isOpen(): Promise<boolean>; open(): Promise<void> };
  confidenceMonitor?: { isOpen(): Promise<boolean>; open(): Promise<void> };
  writeClipboard?: (text: string) => Promise<void>;
  /** The host's app events (the phones' steps); the shell's own by default. */
  listen?: ListenFn;
  /** Whether the clicker commands reach a host; outside the shell they answer "stopped". */
  inShell?: () => boolean;
}

const WINDOW_DEPS: RunDeckPageDeps = {
  database: getDesktopDatabase,
  invoke: shellInvoke,
  audienceOutput: { isOpen: isAudienceOutputOpen, open: openAudienceOutput },
  confidenceMonitor: { isOpen: isConfidenceMonitorOpen, open: openConfidenceMonitor },
  listen: shellListen,
  inShell: isDesktopShell,
};

/** While the deck is on screen the document carries the deck's class. */
function useDocumentClass(name: string): void {
  useEffect(() => {
    document.documentElement.classList.add(name);
    return () => document.documentElement.classList.remove(name);
  }, [name]);
}

type Loaded = ({ data: RunPageData } | { error: string }) & { key: string };

export function RunDeckPage() {
  const { programId } = useParams({ strict: false });
  const navigate = useNavigate();
  const exit = useMemo(
    () => ({
      href: `#/app/programs/${encodeURIComponent(programId ?? '')}`,
      go: () =>
        void navigate({ to: '/app/programs/$programId', params: { programId: programId ?? '' } }),
    }),
    [navigate, programId],
  );
  return (
    <div data-screen="RunDeckPage" className="h-full">
      {programId !== undefined && <RunDeckScreen programId={programId} exit={exit} />}
    </div>
  );
}

export function RunDeckScreen({
  programId,
  exit,
  deps = WINDOW_DEPS,
}: {
  programId: string;
  exit: { href: string; go(): void };
  deps?: RunDeckPageDeps;
}) {
  const [answer, setLoaded] = useState<Loaded | null>(null);
  const [attempt, setAttempt] = useState(0);
  const { functions, services, commands, clickerCalls } = useMemo(() => {
    const repositories = getRepositories();
    const services: RunDeckServices = createRunDeckServices({ repositories, ...deps });
    const functions = createProgramFunctions({
      repositories,
      database: deps.database,
      invoke: deps.invoke,
      clickerTokens: presentClickerTokens(repositories.present),
    });
    const clickerCalls: ClickerPanelCalls = {
      getProgramClickerFn: functions.getProgramClickerFn,
      updateProgramClickerFn: functions.updateProgramClickerFn,
      writeClipboard: deps.writeClipboard ?? ((text) => navigator.clipboard.writeText(text)),
    };
    return {
      functions,
      services,
      commands: createClickerCommands(deps.invoke, deps.inShell ?? isDesktopShell),
      clickerCalls,
    };
  }, [deps]);
  const lan = useDesktopLanShare(commands, true);
  // The phones step through the deck's own live operations, which hold the entries the
  // deck published, so a step never reads the whole program again.
  usePhoneClicker(programId, {
    listen: deps.listen ?? shellListen,
    live: services.live,
    touchActivity: lan.touchActivity,
  });
  useDocumentClass('quarn-run-deck');
  const desktopLanShare = useMemo(
    () => ({
      active: lan.status.running,
      pending: lan.pending,
      error: lan.error,
      onToggle: () => void lan.toggleShare(),
    }),
    [lan],
  );

  useEffect(() => {
    let current = true;
    const key = `${programId}#${attempt}`;
    functions.getProgramRunPageFn({ programId }).then(
      (data) => current && setLoaded({ data, key }),
      (error: unknown) => current && setLoaded({ error: loadFailureDetail(error), key }),
    );
    // The OS-wide next/previous/blackout keys follow the operator into the deck.
    void registerGlobalShortcuts().catch(() => {});
    return () => {
      current = false;
    };
  }, [functions, programId, attempt]);

  // An answer for another program or attempt is not this screen's.
  const loaded = answer?.key === `${programId}#${attempt}` ? answer : null;
  const items = useMemo(
    () => (loaded !== null && 'data' in loaded ? toDeckItems(loaded.data) : []),
    [loaded],
  );

  if (loaded === null)
    return (
      <div className="p-6">
        <LoadingList label="Loading run deck" />
      </div>
    );
  if ('error' in loaded)
    return (
      <div className="p-6">
        <ErrorState
          message={LOAD_RUN_DECK_FAILED}
          detail={loaded.error}
          onRetry={() => setAttempt((count) => count + 1)}
        />
      </div>
    );
  const { data } = loaded;
  return (
    <RunDeck
      programId={programId}
      title={data.program.title}
      items={items}
      themes={data.themes}
      lookOverride={data.program.lookOverride}
      desktopLanShare={desktopLanShare}
      onDesktopLanActivity={lan.touchActivity}
      clickerCalls={clickerCalls}
      userId={data.user.id}
      userEmail={data.user.email}
      services={services}
      exit={exit}
    />
  );
}
