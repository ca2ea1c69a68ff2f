import { Link } from '@tanstack/react-router';
import {
  ImageIcon,
  ListMusicIcon,
  MusicIcon,
  PaletteIcon,
  PresentationIcon,
  SettingsIcon,
  type LucideIcon,
} from 'lucide-react';
import { cn } from '../../core/kit';

export interface LibraryLink {
  label: string;
  to: '/app' | '/app/songs' | '/app/media' | '/app/slides' | '/app/themes' | '/app/settings';
  icon: LucideIcon;
  // Programs is the index of /app: it is active on that exact path only.
  exact?: boolean;
}

export const LIBRARY_LINKS: readonly LibraryLink[] = [
  { label: 'Programs', to: '/app', icon: ListMusicIcon, exact: true },
  { label: 'Songs', to: '/app/songs', icon: MusicIcon },
  { label: 'Media', to: '/app/media', icon: ImageIcon },
  { label: 'Slides', to: '/app/slides', icon: PresentationIcon },
  { label: 'Themes', to: '/app/themes', icon: PaletteIcon },
  { label: 'Settings', to: '/app/settings', icon: SettingsIcon },
];

export function LibraryNavigation({
  onFollow,
  className,
}: {
  // Called when a link is followed (the drawer closes itself).
  onFollow?: () => void;
  className?: string;
}) {
  return (
    <nav aria-label="Library" className={className}>
      <ul className="flex flex-col gap-0.5">
        {LIBRARY_LINKS.map(({ label, to, icon: Icon, exact }) => (
          <li key={to}>
            <Link
              to={to}
              activeOptions={{ exact: exact === true }}
              onClick={onFollow}
              className={cn(
                'flex h-9 items-center gap-3 rounded-md px-3 text-sm font-medium text-muted-foreground',
                'transition-colors duration-150 hover:text-white motion-reduce:transition-none',
                'data-[status=active]:bg-white/10 data-[status=active]:text-white',
              )}
            >
              <Icon aria-hidden className="size-4" />
              {label}
            </Link>
          </li>
        ))}
      </ul>
    </nav>
  );
}
