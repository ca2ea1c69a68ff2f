import { createContext, useContext, useMemo, useState, type ReactNode } from 'react';
import { DonationDialog } from './donation-dialog';

interface DonateContextValue {
  openDonate: () => void;
}

const DonateContext = createContext<DonateContextValue | null>(null);

/** Holds the donation dialog for everything below it. */
export function DesktopDonateProvider({ children }: { children: ReactNode }) {
  const [open, setOpen] = useState(false);
  const value = useMemo(() => ({ openDonate: () => setOpen(true) }), []);
  return (
    <DonateContext.Provider value={value}>
      {children}
      <DonationDialog open={open} onOpenChange={setOpen} />
    </DonateContext.Provider>
  );
}

export function useDesktopDonate(): () => void {
  const context = useContext(DonateContext);
  if (context === null)
    throw new Error('useDesktopDonate must be used within DesktopDonateProvider');
  return context.openDonate;
}
