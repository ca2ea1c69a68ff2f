import { cva, type VariantProps } from 'class-variance-authority';
import { Loader2 } from 'lucide-react';
import { Slot } from 'radix-ui';
import type { ComponentProps } from 'react';
import { cn } from './cn';

export const buttonVariants = cva(
  [
    'inline-flex shrink-0 items-center justify-center gap-2 rounded-md text-sm font-medium whitespace-nowrap outline-none select-none',
    'transition-[color,background-color,border-color,box-shadow,transform] duration-150',
    'focus-visible:ring-[3px] focus-visible:ring-ring/50',
    'aria-invalid:ring-[3px] aria-invalid:ring-destructive/40',
    'disabled:pointer-events-none disabled:opacity-50',
    "[&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4",
    // A small lift on hover and a press down; menu triggers stay put, and
    // nothing moves for an operator who asked for less motion.
    'motion-safe:[&:not([aria-haspopup])]:hover:-translate-y-px motion-safe:[&:not([aria-haspopup])]:hover:shadow-sm motion-safe:[&:not([aria-haspopup])]:active:translate-y-px',
    'motion-reduce:transition-none',
  ],
  {
    variants: {
      variant: {
        default: 'bg-primary text-primary-foreground hover:bg-primary/90',
        outline: 'border border-input bg-transparent hover:bg-accent hover:text-accent-foreground',
        secondary: 'bg-secondary text-secondary-foreground hover:bg-secondary/80',
        ghost: 'hover:bg-accent hover:text-accent-foreground',
        destructive: 'bg-destructive/10 text-destructive hover:bg-destructive/20',
        link: 'text-primary underline-offset-4 hover:underline',
      },
      size: {
        default: 'h-8 px-3',
        xs: 'h-6 gap-1 rounded-sm px-2 text-xs',
        sm: 'h-7 gap-1.5 px-2.5',
        lg: 'h-9 px-4',
        icon: 'size-8',
        'icon-xs': 'size-6 rounded-sm',
        'icon-sm': 'size-7',
        'icon-lg': 'size-9',
        touch: 'h-11 px-4 text-base',
        'icon-touch': 'size-11',
      },
    },
    defaultVariants: { variant: 'default', size: 'default' },
  },
);

export type ButtonProps = ComponentProps<'button'> &
  VariantProps<typeof buttonVariants> & {
    // Render the single child element (a link, say) with the button's look.
    asChild?: boolean;
    // Work is under way: the button refuses presses and says it is busy.
    pending?: boolean;
  };

export function Button({
  className,
  variant = 'default',
  size = 'default',
  asChild = false,
  pending = false,
  disabled,
  children,
  ...props
}: ButtonProps) {
  const Component = asChild ? Slot.Root : 'button';
  return (
    <Component
      data-slot="button"
      data-variant={variant}
      data-size={size}
      data-pending={pending ? 'true' : undefined}
      aria-busy={pending || undefined}
      disabled={disabled || pending}
      className={cn(
        buttonVariants({ variant, size }),
        pending && '[&_svg:not([data-pending-spinner])]:hidden',
        className,
      )}
      {...props}
    >
      {asChild ? (
        children
      ) : (
        <>
          {pending && <Loader2 data-pending-spinner aria-hidden className="animate-spin" />}
          {children}
        </>
      )}
    </Component>
  );
}
