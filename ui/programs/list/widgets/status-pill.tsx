import type { ReactNode } from 'react';
import { cn } from '../../../core/kit';

export type StatusPillTone = 'neutral' | 'green' | 'amber';

const TONE_CLASS: Readonly<Record<StatusPillTone, string>> = {
  neutral: 'border text-muted-foreground',
  green: 'border border-app-green/30 bg-app-green/10 text-app-green',
  amber: 'border border-amber-500/30 bg-amber-500/10 text-amber-400',
};

export function StatusPill({
  tone = 'neutral',
  className,
  children,
}: {
  tone?: StatusPillTone;
  className?: string;
  children: ReactNode;
}) {
  return (
    <span
      data-tone={tone}
      className={cn(
        'inline-flex h-6 items-center gap-1 rounded-full px-2.5 text-xs font-medium whitespace-nowrap',
        TONE_CLASS[tone],
        className,
      )}
    >
      {children}
    </span>
  );
}
