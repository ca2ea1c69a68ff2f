import { CalendarIcon } from 'lucide-react';
import { cn } from '../../../core/kit';
import { dateTileParts } from '../run-date';

export function ProgramDateTile({
  scheduledOn,
  className,
}: {
  scheduledOn: string | null;
  className?: string;
}) {
  const parts = dateTileParts(scheduledOn);
  return (
    <div
      aria-hidden
      className={cn(
        'flex size-11 shrink-0 flex-col items-center justify-center rounded-lg border bg-card leading-none',
        className,
      )}
    >
      {parts === null ? (
        <CalendarIcon className="size-5 text-muted-foreground" />
      ) : (
        <>
          <span className="text-base font-semibold">{parts.day}</span>
          <span className="text-[0.625rem] font-medium tracking-wide text-muted-foreground">
            {parts.month}
          </span>
        </>
      )}
    </div>
  );
}
