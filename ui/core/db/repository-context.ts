// What every repository is built over: the page's database handle and the way
// a media file's stored path becomes an address the web view can load.
import { getDesktopDatabase, type DesktopDatabase } from '.';
import { invoke } from '../shell';

export type DatabaseSource = () => Promise<DesktopDatabase>;

/** Answers the absolute path of a file below the media folder, or rejects. */
export type MediaPathResolver = (relativePath: string) => Promise<string>;

/**
 * Answers, in order, the absolute path of each file below the media folder, or
 * null for one that is refused or missing; rejects only when none can be read.
 */
export type MediaPathsResolver = (relativePaths: readonly string[]) => Promise<(string | null)[]>;

export interface RepositoryContext {
  database: DatabaseSource;
  resolveMediaPath: MediaPathResolver;
  resolveMediaPaths: MediaPathsResolver;
  /** Origin of the bridge the page was served from, e.g. "http://localhost:17891". */
  mediaOrigin: () => string;
}

export interface RepositoryOptions {
  database?: DesktopDatabase | DatabaseSource;
  resolveMediaPath?: MediaPathResolver;
  /** Without it, many paths go to the host together, or through `resolveMediaPath` when given. */
  resolveMediaPaths?: MediaPathsResolver;
  mediaOrigin?: string | (() => string);
}

const hostResolveMediaPath: MediaPathResolver = (relativePath) =>
  invoke<string>('resolve_media_path', { relativePath });

/** The most paths the host takes in one call. */
const PATHS_PER_CALL = 5000;

const hostResolveMediaPaths: MediaPathsResolver = async (relativePaths) => {
  const answers: (string | null)[] = [];
  for (let start = 0; start < relativePaths.length; start += PATHS_PER_CALL) {
    const part = relativePaths.slice(start, start + PATHS_PER_CALL);
    answers.push(
      ...(await invoke<(string | null)[]>('resolve_media_paths', { relativePaths: part })),
    );
  }
  return answers;
};

/** Many paths through a resolver of one, for callers that give only that. */
function resolvingEach(resolve: MediaPathResolver): MediaPathsResolver {
  return (relativePaths) =>
    Promise.all(
      relativePaths.map((path) =>
        resolve(path).then(
          (answer) => answer,
          () => null,
        ),
      ),
    );
}

function pageOrigin(): string {
  return typeof window === 'undefined' ? '' : window.location.origin;
}

export function repositoryContext(options: RepositoryOptions = {}): RepositoryContext {
  const { database, resolveMediaPath, resolveMediaPaths, mediaOrigin } = options;
  return {
    database:
      database === undefined
        ? getDesktopDatabase
        : typeof database === 'function'
          ? database
          : () => Promise.resolve(database),
    resolveMediaPath: resolveMediaPath ?? hostResolveMediaPath,
    resolveMediaPaths:
      resolveMediaPaths ??
      (resolveMediaPath === undefined ? hostResolveMediaPaths : resolvingEach(resolveMediaPath)),
    mediaOrigin:
      mediaOrigin === undefined
        ? pageOrigin
        : typeof mediaOrigin === 'function'
          ? mediaOrigin
          : () => mediaOrigin,
  };
}

/** A new row id: a random version-4 UUID in lower case. */
export function newRowId(): string {
  return crypto.randomUUID().toLowerCase();
}

/** Refusals the repositories raise themselves carry exactly their sentence. */
export function refuse(sentence: string): never {
  throw new Error(sentence);
}

export function textOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

export function numberOrNull(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

export function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}
