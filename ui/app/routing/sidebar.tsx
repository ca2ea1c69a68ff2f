import { PanelLeftCloseIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { Button } from '../../core/kit';
import { HomeLink } from './home-link';
import { LibraryNavigation } from './library-links';
import { CloudSyncSlot } from './cloud-sync-slot';

export function Sidebar({ onHide, footer }: { onHide: () => void; footer?: ReactNode }) {
  return (
    <aside className="flex h-full flex-col gap-4 bg-sidebar p-3 text-sidebar-foreground">
      <div className="flex items-center justify-between gap-2 px-1 pt-1">
        <HomeLink />
        <Button variant="ghost" size="icon-sm" aria-label="Hide sidebar" onClick={onHide}>
          <PanelLeftCloseIcon aria-hidden />
        </Button>
      </div>
      <CloudSyncSlot placement="sidebar" />
      <LibraryNavigation className="flex-1 overflow-y-auto" />
      {footer !== undefined && <div className="flex flex-col gap-2">{footer}</div>}
    </aside>
  );
}
