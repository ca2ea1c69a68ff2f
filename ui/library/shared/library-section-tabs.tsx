// The tabs that move between the library sections; a page passes the counts
// it knows (null for the sections it does not load).
import { Link } from '@tanstack/react-router';
import { cn } from '../../core/kit';

export type LibrarySectionKey = 'songs' | 'media' | 'slides';

export const LIBRARY_SECTIONS: readonly {
  key: LibrarySectionKey;
  label: string;
  to: '/app/songs' | '/app/media' | '/app/slides';
}[] = [
  { key: 'songs', label: 'Songs', to: '/app/songs' },
  { key: 'media', label: 'Media', to: '/app/media' },
  { key: 'slides', label: 'Slides', to: '/app/slides' },
];

export function LibrarySectionTabs({
  active,
  counts = {},
}: {
  active: LibrarySectionKey;
  counts?: Partial<Record<LibrarySectionKey, number | null>>;
}) {
  return (
    <nav aria-label="Library sections" className="flex gap-4 border-b">
      {LIBRARY_SECTIONS.map((section) => {
        const current = section.key === active;
        const count = counts[section.key];
        return (
          <Link
            key={section.key}
            to={section.to}
            aria-current={current ? 'page' : undefined}
            className={cn(
              '-mb-px flex items-center gap-2 border-b-2 px-1 pb-2 text-sm font-medium',
              current
                ? 'border-primary text-foreground'
                : 'border-transparent text-muted-foreground hover:text-foreground',
            )}
          >
            {section.label}
            {count !== undefined && count !== null && (
              <span
                data-section-count
                className="rounded-full bg-muted px-1.5 text-xs text-muted-foreground"
              >
                {count}
              </span>
            )}
          </Link>
        );
      })}
    </nav>
  );
}
