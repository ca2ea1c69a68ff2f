import { HeartIcon } from 'lucide-react';
import { Button, cn } from '../../core/kit';
import { currentWindowLabel } from '../../core/shell';
import { useDesktopDonate } from './donate-context';

export type DonateButtonVariant = 'top-bar' | 'sidebar';

// Outside the desktop shell there is no window label, and only the operator
// page carries the app shell.
function inOperatorWindow(): boolean {
  const label = currentWindowLabel();
  return label === null || label === 'main';
}

export function DonateButton({ variant = 'top-bar' }: { variant?: DonateButtonVariant }) {
  if (!inOperatorWindow()) return null;
  return <DonateButtonInMain variant={variant} />;
}

function DonateButtonInMain({ variant }: { variant: DonateButtonVariant }) {
  const openDonate = useDesktopDonate();
  return (
    <Button
      variant={variant === 'sidebar' ? 'outline' : 'ghost'}
      size={variant === 'sidebar' ? 'touch' : 'sm'}
      data-donate-variant={variant}
      className={cn(
        variant === 'sidebar'
          ? 'w-full justify-start border-white/15 bg-[#282828]'
          : 'text-neutral-300',
      )}
      onClick={openDonate}
    >
      <HeartIcon aria-hidden />
      Donate
    </Button>
  );
}
