// The header of the library pages (songs, media, slide decks): title,
// a one-line description on medium and wider screens, an action on the right.
import type { ReactNode } from 'react';

export function LibraryHeader({
  title = 'Library',
  description = 'Songs and media you can add to any setlist.',
  action,
}: {
  title?: string;
  description?: string;
  action?: ReactNode;
}) {
  return (
    <header className="flex items-start justify-between gap-4">
      <div className="flex min-w-0 flex-col gap-1">
        <h1 className="font-display text-2xl font-semibold">{title}</h1>
        <p className="hidden text-sm text-muted-foreground md:block">{description}</p>
      </div>
      {action !== undefined && <div className="flex shrink-0 items-center gap-2">{action}</div>}
    </header>
  );
}
