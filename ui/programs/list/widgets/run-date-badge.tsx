import { CalendarIcon } from 'lucide-react';
import { cn } from '../../../core/kit';
import { daysUntilRunDate, runDateBadgeText, runDateTone, type RunDateTone } from '../run-date';
import { Badge } from './badge';

const TONE_CLASS: Readonly<Record<RunDateTone, string>> = {
  soon: 'border-app-green/30 bg-app-green/10 text-app-green',
  past: 'text-muted-foreground',
  later: '',
};

export function RunDateBadge({
  scheduledOn,
  now,
  className,
}: {
  scheduledOn: string | null;
  /** The moment "today" is taken from; the current time when absent. */
  now?: Date;
  className?: string;
}) {
  if (scheduledOn === null) return null;
  const days = daysUntilRunDate(scheduledOn, now);
  if (days === null) return null;
  const tone = runDateTone(days);
  return (
    <Badge variant="outline" data-tone={tone} className={cn(TONE_CLASS[tone], className)}>
      <CalendarIcon aria-hidden />
      {runDateBadgeText(scheduledOn, now)}
    </Badge>
  );
}
