// One sync run: register this computer, copy the web library, pull and apply
// what other computers changed, push what this one changed (looking rejected
// rows up once and pushing again), then stamp the time of the run.
//
// Module state: `running` maps a database handle to the run under way on it,
// so that two runs started together (the top bar's and the sidebar's button,
// say) become one run whose outcome both callers receive.
import { getDesktopDatabase, nowIso, setMeta, type DesktopDatabase } from '../../core/db';
import {
  getOrCreateDeviceId,
  loadSyncConfig,
  type SyncBuildSettings,
} from '../desktop-sync-supabase-client';
import type { SyncEngine } from '../sync-engine';
import type { SyncEntityKey, SyncPullCursor } from '../sync-protocol-types';
import { pullWebLibrary, type WebLibraryPullResult } from '../web-library';
import { applyRemoteEntities } from './apply-remote';
import { collectDirtyEntities, pushDirtyBatch } from './dirty-push';

export interface SyncRunResult {
  ok: boolean;
  pulled: number;
  pushed: number;
  rejected: string[];
  message: string;
}

export interface SyncRunContext {
  // The page's handle unless a caller brings its own.
  database?: DesktopDatabase;
  // The backend settings of the build unless a caller brings its own.
  built?: SyncBuildSettings;
}

export const DEVICE_LABEL = 'Quarn Desktop';
export const SELECT_WORKSPACE = 'Select a workspace to sync.';
export const SIGN_IN_TO_SYNC = 'Sign in to sync your library.';
export const NOT_READY = 'Sync is not ready.';
export const WEB_PULL_FAILED = 'Could not pull your workspace library.';

interface RunningSync {
  result: Promise<SyncRunResult>;
  listeners: Set<(text: string) => void>;
}

const PAGE_DATABASE = {};
const running = new Map<object, RunningSync>();

const notOk = (message: string): SyncRunResult => ({
  ok: false,
  pulled: 0,
  pushed: 0,
  rejected: [],
  message,
});

function failureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return typeof failure === 'string' ? failure : '';
}

export function runSync(
  engine: SyncEngine,
  beforeRun?: () => Promise<void>,
  onProgress?: (text: string) => void,
  context: SyncRunContext = {},
): Promise<SyncRunResult> {
  const key = context.database ?? PAGE_DATABASE;
  const current = running.get(key);
  if (current) {
    if (onProgress) current.listeners.add(onProgress);
    return current.result;
  }
  const listeners = new Set<(text: string) => void>();
  if (onProgress) listeners.add(onProgress);
  const report = (text: string) => {
    for (const listener of listeners) listener(text);
  };
  const result = runOnce(engine, beforeRun, report, context).finally(() => running.delete(key));
  running.set(key, { result, listeners });
  return result;
}

async function runOnce(
  engine: SyncEngine,
  beforeRun: (() => Promise<void>) | undefined,
  report: (text: string) => void,
  context: SyncRunContext,
): Promise<SyncRunResult> {
  const first = engine.getStatus();
  if (first.state === 'disabled') return notOk(first.reason);
  await beforeRun?.();

  const database = context.database ?? (await getDesktopDatabase());
  const config = await loadSyncConfig(context.built, database);
  if (!config?.workspaceId) return notOk(SELECT_WORKSPACE);
  const status = engine.getStatus();
  if (status.state !== 'ready') {
    if (status.state === 'signed_out') return notOk(SIGN_IN_TO_SYNC);
    if (status.state === 'error') return notOk(status.message);
    return notOk(NOT_READY);
  }

  const deviceId = await getOrCreateDeviceId(database);
  await engine.touchDevice(deviceId, DEVICE_LABEL);

  let web: WebLibraryPullResult;
  try {
    web = await pullWebLibrary(engine, report, database);
  } catch (failure) {
    return notOk(failureText(failure).trim() || WEB_PULL_FAILED);
  }

  // The cursor moves only after everything it covers was applied, so a run
  // that stops here pulls the same entities again next time.
  let cursor: SyncPullCursor | null = await engine.getPullCursor(deviceId);
  const entities = await engine.pullEntities(cursor);
  for (const entity of entities) {
    if (entity.serverUpdatedAt !== '' && entity.entityId !== '') {
      cursor = { serverUpdatedAt: entity.serverUpdatedAt, entityId: entity.entityId };
    }
  }
  let pulled = await applyRemoteEntities(database, deviceId, entities);
  if (cursor) await engine.setPullCursor(deviceId, cursor);

  const collected = await collectDirtyEntities(deviceId, database);
  const firstPush = await pushDirtyBatch(deviceId, engine, collected.batch, database);
  let pushed = firstPush.pushed;
  let rejected = firstPush.rejected;
  if (rejected.length > 0) {
    // A rejected row was changed in the workspace since this computer last
    // saw it: take the workspace's version, let the conflict rule decide,
    // and push what is still dirty once more.
    const keys: SyncEntityKey[] = [];
    for (const entityId of rejected) {
      const entityType = collected.types.get(entityId);
      if (entityType) keys.push({ entityType, entityId });
    }
    pulled += await applyRemoteEntities(database, deviceId, await engine.pullEntityKeys(keys));
    const again = await collectDirtyEntities(deviceId, database);
    if (again.batch.length > 0) {
      const second = await pushDirtyBatch(deviceId, engine, again.batch, database);
      pushed += second.pushed;
      rejected = second.rejected;
    } else {
      rejected = [];
    }
  }

  await setMeta('sync_last_synced_at', nowIso(), database);
  return { ok: true, pulled, pushed, rejected, message: runMessage(web, pulled, pushed, rejected) };
}

export function runMessage(
  web: Pick<WebLibraryPullResult, 'songs' | 'themes' | 'programs' | 'programEntries'>,
  pulled: number,
  pushed: number,
  rejected: readonly string[],
): string {
  const counts = [
    [web.songs, ' song(s)'],
    [web.themes, ' theme(s)'],
    [web.programs, ' program(s)'],
    [web.programEntries, ' setlist entry(ies)'],
  ] as const;
  const listed = counts.filter(([count]) => count !== 0).map(([count, word]) => `${count}${word}`);
  const webPart = listed.length > 0 ? `Pulled ${listed.join(', ')} from the workspace. ` : '';
  const outcome =
    rejected.length > 0
      ? `Synced with ${rejected.length} rejected item(s). Applied ${pulled} backup update(s).`
      : `Synced ${pushed} local backup item(s). Applied ${pulled} backup update(s).`;
  return webPart + outcome;
}
