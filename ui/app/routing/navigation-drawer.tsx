import { Dialog as DrawerPrimitive } from 'radix-ui';
import { XIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { Button } from '../../core/kit';
import { HomeLink } from './home-link';
import { LibraryNavigation } from './library-links';
import { CloudSyncSlot } from './cloud-sync-slot';

// The library links on a narrow window: a 256-px panel over the page that
// Escape, its close button, the backdrop or a followed link closes.
export function MobileNavigationDrawer({
  open,
  onOpenChange,
  footer,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  footer?: ReactNode;
}) {
  const close = () => onOpenChange(false);
  return (
    <DrawerPrimitive.Root open={open} onOpenChange={onOpenChange}>
      <DrawerPrimitive.Portal>
        <DrawerPrimitive.Overlay
          data-shell-part="drawer-backdrop"
          className="quarn-layer-motion fixed inset-0 z-50 bg-black/60 data-[state=open]:animate-in data-[state=open]:fade-in-0"
        />
        <DrawerPrimitive.Content
          data-shell-part="navigation-drawer"
          aria-describedby={undefined}
          className="quarn-layer-motion fixed inset-y-0 left-0 z-50 flex w-64 flex-col gap-4 border-r bg-sidebar p-3 text-sidebar-foreground shadow-lg outline-none data-[state=open]:animate-in data-[state=open]:slide-in-from-left"
        >
          <DrawerPrimitive.Title className="sr-only">Navigation</DrawerPrimitive.Title>
          <div className="flex items-center justify-between gap-2 px-1 pt-1">
            <HomeLink />
            <Button variant="ghost" size="icon-sm" aria-label="Close navigation" onClick={close}>
              <XIcon aria-hidden />
            </Button>
          </div>
          <CloudSyncSlot placement="sidebar" />
          <LibraryNavigation onFollow={close} className="flex-1 overflow-y-auto" />
          {footer !== undefined && <div className="flex flex-col gap-2">{footer}</div>}
        </DrawerPrimitive.Content>
      </DrawerPrimitive.Portal>
    </DrawerPrimitive.Root>
  );
}
