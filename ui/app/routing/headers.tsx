import { MenuIcon, PanelLeftOpenIcon } from 'lucide-react';
import { DonateButton } from '../donate';
import { Button } from '../../core/kit';
import { HomeLink } from './home-link';
import { CloudSyncSlot } from './cloud-sync-slot';
import { UpdateNotice, type UpdateManifestState } from '../updates';

// The 44-px bar above the routed screen on windows at least 768 px wide.
export function TopBar({ updates }: { updates: UpdateManifestState }) {
  return (
    <header
      data-shell-part="top-bar"
      className="hidden h-11 shrink-0 items-center justify-between gap-2 border-b px-4 md:flex"
    >
      <UpdateNotice updates={updates} />
      <div className="ml-auto flex items-center gap-2">
        <DonateButton />
        <CloudSyncSlot placement="toolbar" />
      </div>
    </header>
  );
}

// Shown when the sidebar is not: below 1024 px, or while it is hidden.
export function CompactHeader({
  wide,
  updates,
  onShowSidebar,
  onOpenNavigation,
}: {
  wide: boolean;
  updates: UpdateManifestState;
  onShowSidebar: () => void;
  onOpenNavigation: () => void;
}) {
  return (
    <header
      data-shell-part="compact-header"
      className="flex h-12 shrink-0 items-center gap-2 border-b px-2"
    >
      {wide ? (
        <Button variant="ghost" size="icon-sm" aria-label="Show sidebar" onClick={onShowSidebar}>
          <PanelLeftOpenIcon aria-hidden />
        </Button>
      ) : (
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label="Open navigation"
          onClick={onOpenNavigation}
        >
          <MenuIcon aria-hidden />
        </Button>
      )}
      <HomeLink />
      <UpdateNotice updates={updates} />
      <div className="ml-auto flex items-center gap-2">
        <DonateButton />
        <CloudSyncSlot placement="toolbar" />
      </div>
    </header>
  );
}
