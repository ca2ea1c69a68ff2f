import { Loader2, PlusIcon } from 'lucide-react';
import type { ComponentProps } from 'react';
import { cn } from '../../../core/kit';

export type RoundAddButtonProps = Omit<ComponentProps<'button'>, 'aria-label'> & {
  label: string;
  pending?: boolean;
};

export function RoundAddButton({
  label,
  pending = false,
  disabled,
  className,
  ...props
}: RoundAddButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      aria-busy={pending || undefined}
      disabled={disabled || pending}
      className={cn(
        'inline-flex size-9 shrink-0 items-center justify-center rounded-full border border-app-green/50 text-app-green outline-none',
        'hover:bg-app-green/10 focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:pointer-events-none disabled:opacity-50',
        className,
      )}
      {...props}
    >
      {pending ? (
        <Loader2 aria-hidden className="size-4 animate-spin" />
      ) : (
        <PlusIcon aria-hidden className="size-4" />
      )}
    </button>
  );
}
