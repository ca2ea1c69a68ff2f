// The pairing panel loads with its QR encoder on first use.
import { lazy, Suspense } from 'react';
import type { ClickerQrProps } from './clicker-qr';

const ClickerQr = lazy(() => import('./clicker-qr'));

export function LazyClickerQr(props: ClickerQrProps) {
  return (
    <Suspense
      fallback={
        <p className="py-6 text-center text-sm text-muted-foreground">Loading share link…</p>
      }
    >
      <ClickerQr {...props} />
    </Suspense>
  );
}
