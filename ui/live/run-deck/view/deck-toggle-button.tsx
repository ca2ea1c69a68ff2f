// The transport's large toggle: an icon, a label and, on the widest screens,
// a state line telling the operator what the toggle is doing now.
import type { ReactNode } from 'react';
import { cn } from '../../../core/kit';
import { useMinWidth } from './use-min-width';

export interface DeckToggleButtonProps {
  pressed: boolean;
  icon: ReactNode;
  label: string;
  stateLine?: string;
  tone?: 'amber' | 'neutral';
  compact?: boolean;
  disabled?: boolean;
  tooltip?: string;
  onClick: () => void;
}

export function DeckToggleButton({
  pressed,
  icon,
  label,
  stateLine,
  tone = 'amber',
  compact = false,
  disabled = false,
  tooltip,
  onClick,
}: DeckToggleButtonProps) {
  const roomy = useMinWidth(1440);
  return (
    <button
      type="button"
      aria-pressed={pressed}
      disabled={disabled}
      title={tooltip}
      onClick={onClick}
      className={cn(
        'inline-flex items-center gap-2 rounded-lg border px-3 text-left text-sm font-medium transition-colors disabled:opacity-40',
        compact ? 'h-10' : 'h-14',
        pressed && tone === 'amber'
          ? 'border-amber-400/60 bg-amber-500/15 text-amber-200'
          : pressed
            ? 'border-white/40 bg-white/15 text-white'
            : 'border-white/10 bg-white/5 text-white/85 hover:bg-white/10',
      )}
    >
      <span aria-hidden="true" className="shrink-0">
        {icon}
      </span>
      <span className="flex flex-col leading-tight">
        <span>{label}</span>
        {roomy && !compact && stateLine !== undefined && (
          <span className="text-[11px] font-normal text-white/55">{stateLine}</span>
        )}
      </span>
    </button>
  );
}
