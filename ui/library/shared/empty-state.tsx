import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { cn } from '../../core/kit';

export function EmptyState({
  icon: Icon,
  title,
  description,
  actions,
  active = false,
  className,
}: {
  icon: LucideIcon;
  title: string;
  description?: string;
  /** Buttons under the text. */
  actions?: ReactNode;
  /** A drop target under a dragged item, say: the panel takes the ring colour. */
  active?: boolean;
  className?: string;
}) {
  return (
    <div
      data-active={active || undefined}
      className={cn(
        'flex flex-col items-center gap-3 rounded-xl border border-dashed p-8 text-center',
        active && 'border-ring bg-ring/5',
        className,
      )}
    >
      <Icon aria-hidden className="size-8 text-muted-foreground" />
      <p className="font-medium">{title}</p>
      {description !== undefined && (
        <p className="max-w-sm text-sm text-muted-foreground">{description}</p>
      )}
      {actions !== undefined && (
        <div className="flex flex-wrap justify-center gap-2">{actions}</div>
      )}
    </div>
  );
}
