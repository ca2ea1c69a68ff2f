import { Outlet } from '@tanstack/react-router';
import { useState, type ReactNode } from 'react';
import { OutputWindowsPanel } from '../../present/windows';
import { DesktopDonateProvider, DonateButton } from '../donate';
import { ShellCommandPalette } from '../palette';
import { AutoBackupNotice } from '../settings/auto-backup-status';
import { useUpdateManifest } from '../updates';
import { CompactHeader, TopBar } from './headers';
import { MobileNavigationDrawer } from './navigation-drawer';
import { ResizableColumns } from '../../core/layout/resizable-columns';
import { Sidebar } from './sidebar';
import { useSidebarCollapsed } from './use-sidebar-collapsed';
import { useWideLayout } from '../../core/layout/use-wide-layout';

export const SHELL_COLUMNS_ID = 'shell-2';

// The frame around every library screen: the sidebar on wide windows, the
// compact header and the drawer on narrow ones.
export function AppShell({ headerActions }: { headerActions?: ReactNode }) {
  const wide = useWideLayout();
  const [collapsed, setCollapsed] = useSidebarCollapsed();
  const [drawerOpen, setDrawerOpen] = useState(false);
  // One manifest fetch for both headers, so dismissing in one hides both.
  const updates = useUpdateManifest();

  // The drawer belongs to narrow windows; widening the window closes it.
  if (wide && drawerOpen) setDrawerOpen(false);

  const showSidebar = wide && !collapsed;
  // The foot of the sidebar and of the drawer: extra controls, "Donate", then
  // the two output-window buttons.
  const footer = (
    <>
      {headerActions}
      <DonateButton variant="sidebar" />
      <OutputWindowsPanel />
    </>
  );
  const main = (
    <div className="flex h-full min-w-0 flex-col">
      <TopBar updates={updates} />
      {!showSidebar && (
        <CompactHeader
          wide={wide}
          updates={updates}
          onShowSidebar={() => setCollapsed(false)}
          onOpenNavigation={() => setDrawerOpen(true)}
        />
      )}
      <AutoBackupNotice />
      <main className="min-h-0 flex-1 overflow-x-hidden overflow-y-auto">
        <Outlet />
      </main>
    </div>
  );

  // Inside the donation provider, so any screen below can open the dialog.
  return (
    <DesktopDonateProvider>
      <div className="h-full bg-background text-foreground">
        {showSidebar ? (
          <ResizableColumns
            id={SHELL_COLUMNS_ID}
            layout="desktop"
            leftDefault="280px"
            leftMin="200px"
            leftMax="400px"
            left={<Sidebar onHide={() => setCollapsed(true)} footer={footer} />}
            right={main}
          />
        ) : (
          main
        )}
        <MobileNavigationDrawer open={drawerOpen} onOpenChange={setDrawerOpen} footer={footer} />
        <ShellCommandPalette />
      </div>
    </DesktopDonateProvider>
  );
}
