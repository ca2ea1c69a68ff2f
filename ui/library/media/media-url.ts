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
