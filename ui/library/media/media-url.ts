// Media files are served by the bridge under /asset/<percent-encoded absolute
// path>, on the origin the page itself came from.
import type { RepositoryContext } from '../../core/db/repository-context';

export function mediaUrlForPath(origin: string, absolutePath: string): string {
  return `${origin}/asset/${encodeURIComponent(absolutePath)}`;
}

/**
 * The URL of one stored file: "" for an empty path. A path the host refuses or a
 * file that is gone rejects with the host's text.
 */
export async function resolveMediaUrl(
  context: RepositoryContext,
  relativePath: string,
): Promise<string> {
  if (relativePath === '') return '';
  const absolutePath = await context.resolveMediaPath(relativePath);
  if (typeof absolutePath !== 'string' || absolutePath === '') return '';
  return mediaUrlForPath(context.mediaOrigin(), absolutePath);
}

/**
 * The URLs of many stored files in one host call, in order: "" for an empty
 * path and for a file that is refused or gone.
 */
export async function resolveMediaUrls(
  context: RepositoryContext,
  relativePaths: readonly string[],
): Promise<string[]> {
  const asked = relativePaths.filter((path) => path !== '');
  const answers = asked.length === 0 ? [] : await context.resolveMediaPaths(asked);
  const byPath = new Map<string, string>();
  asked.forEach((path, index) => {
    const absolutePath = answers[index];
    byPath.set(
      path,
      typeof absolutePath === 'string' && absolutePath !== ''
        ? mediaUrlForPath(context.mediaOrigin(), absolutePath)
        : '',
    );
  });
  return relativePaths.map((path) => byPath.get(path) ?? '');
}
