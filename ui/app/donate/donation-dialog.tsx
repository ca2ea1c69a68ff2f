// Two ways to give: the GCash QR picture, or the donation service's page in
// the default browser.
import { ArrowLeftIcon } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
} from '../../core/kit';
import { initialDonationQr, loadDonationQr } from './donation-qr';
import { DonationOptions } from './donation-options';
import { openDonationPage } from './open-donation-page';

export type DonationView = 'choose' | 'gcash';

export const DONATION_QR_ALT =
  'GCash QR code to donate to Quarn. Scan with GCash or any Philippine bank or e-wallet app.';

export interface DonationDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Where the QR picture comes from; the maker's site unless a test gives another. */
  loadQr?: () => Promise<string>;
  /** What "Buy Me a Coffee" does; the shell's opener unless a test gives another. */
  openPage?: () => Promise<void>;
}

export function DonationDialog({
  open,
  onOpenChange,
  loadQr = loadDonationQr,
  openPage = openDonationPage,
}: DonationDialogProps) {
  const [view, setView] = useState<DonationView>('choose');

  const changeOpen = (next: boolean) => {
    // Every closing returns to the choice, so the next opening starts there.
    if (!next) setView('choose');
    onOpenChange(next);
  };

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent
        className="sm:max-w-[448px]"
        onEscapeKeyDown={(event) => {
          // In the QR view Escape steps back instead of closing.
          if (view === 'gcash') {
            event.preventDefault();
            setView('choose');
          }
        }}
      >
        {view === 'choose' ? (
          <>
            <DialogHeader>
              <DialogTitle>Support Quarn</DialogTitle>
              <DialogDescription>
                Tips help us keep improving Quarn for live teams. Choose how you would like to give.
              </DialogDescription>
            </DialogHeader>
            <DonationOptions
              onGcash={() => setView('gcash')}
              onCoffee={() => {
                openPage().catch(() => {
                  // The browser reports its own failures; the dialog stays as it is.
                });
              }}
            />
          </>
        ) : (
          <GcashView loadQr={loadQr} onBack={() => setView('choose')} />
        )}
      </DialogContent>
    </Dialog>
  );
}

// Mounted only while the view is open, so a picture that arrives after the
// dialog closed or went back is dropped.
function GcashView({ loadQr, onBack }: { loadQr: () => Promise<string>; onBack: () => void }) {
  const [picture, setPicture] = useState(initialDonationQr);
  const back = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    back.current?.focus();
    let shown = true;
    void loadQr().then((source) => {
      if (shown) setPicture(source);
    });
    return () => {
      shown = false;
    };
  }, [loadQr]);

  return (
    <>
      <div>
        <Button ref={back} variant="ghost" size="sm" onClick={onBack}>
          <ArrowLeftIcon aria-hidden />
          Back
        </Button>
      </div>
      <DialogHeader>
        <DialogTitle>GCash</DialogTitle>
        <DialogDescription>
          Scan the code with GCash or any Philippine bank or e-wallet app.
        </DialogDescription>
      </DialogHeader>
      <div className="flex justify-center rounded-xl bg-white p-3">
        <img
          src={picture}
          alt={DONATION_QR_ALT}
          className="h-auto max-h-[min(65vh,22rem)] w-auto max-w-full object-contain"
        />
      </div>
    </>
  );
}
