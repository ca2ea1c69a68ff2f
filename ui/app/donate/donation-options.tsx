import { CoffeeIcon } from 'lucide-react';
import { cn } from '../../core/kit';
import gcashLogo from './gcash-logo.png';

const OPTION =
  'flex min-h-28 flex-col items-center justify-center gap-3 rounded-xl px-4 py-5 text-base font-semibold outline-none transition-colors duration-150 focus-visible:ring-[3px] focus-visible:ring-white/60 motion-reduce:transition-none';

/** The two ways to give, as two large buttons. */
export function DonationOptions({
  onGcash,
  onCoffee,
}: {
  onGcash: () => void;
  onCoffee: () => void;
}) {
  return (
    <div
      role="group"
      aria-label="Donation options"
      className="grid grid-cols-1 gap-3 sm:grid-cols-2"
    >
      <button
        type="button"
        className={cn(OPTION, 'bg-[#007DFE] text-white hover:bg-[#006ee5]')}
        onClick={onGcash}
      >
        <span className="rounded-full bg-white px-3 py-1.5">
          <img src={gcashLogo} alt="" width={872} height={205} className="h-5 w-auto" />
        </span>
        GCash
      </button>
      <button
        type="button"
        className={cn(OPTION, 'bg-[#FFDD00] text-black hover:bg-[#f5d400]')}
        onClick={onCoffee}
      >
        <CoffeeIcon aria-hidden className="size-7" />
        Buy Me a Coffee
      </button>
    </div>
  );
}
