// The note a search shows while the window's first index build runs: the first search
// waits for the whole build, so the operator sees how far it has come.

import { useSyncExternalStore } from 'react';
import { bibleTextIndexProgress, subscribeBibleTextIndex, type BibleIndexProgress } from './search';

export const INDEX_PROGRESS_LABEL = 'Preparing Bible search';

export interface BibleIndexProgressSource {
  progress: () => BibleIndexProgress | null;
  subscribe: (listener: () => void) => () => void;
}

const windowIndex: BibleIndexProgressSource = {
  progress: bibleTextIndexProgress,
  subscribe: subscribeBibleTextIndex,
};

/** Nothing while no build runs; otherwise the share of book files done, as text and bar. */
export function BibleIndexProgressNote({
  source = windowIndex,
}: {
  source?: BibleIndexProgressSource;
}) {
  const progress = useSyncExternalStore(source.subscribe, source.progress);
  if (progress === null) return null;
  const percent = progress.total === 0 ? 0 : Math.floor((progress.done / progress.total) * 100);
  return (
    <div role="status" className="flex flex-col gap-1 text-sm text-muted-foreground">
      <span>{`${INDEX_PROGRESS_LABEL}… ${percent}%`}</span>
      <progress
        aria-label={INDEX_PROGRESS_LABEL}
        className="h-1.5 w-full accent-primary"
        max={progress.total}
        value={progress.done}
      />
    </div>
  );
}
