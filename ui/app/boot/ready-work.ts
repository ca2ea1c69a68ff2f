// The work that starts once the database is open. Neither job is awaited:
// the operator sees the library at once, and a refused shortcut or a failed
// cache fill only costs speed or a convenience, never the start. The root
// starts both once the programs list is drawn (after-programs-drawn.ts).
import { warmLibraryCache } from '../cache/warm-library-cache';
import { registerGlobalShortcuts } from '../../core/hotkeys';
import type { DesktopRepositories } from '../repositories';

export function startWarmLibraryCache(repos: DesktopRepositories): void {
  void warmLibraryCache(repos);
}

export function startGlobalShortcuts(): void {
  // A combination another program holds is refused; the window works on.
  registerGlobalShortcuts().catch(() => undefined);
}
