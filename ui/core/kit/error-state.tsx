import { Button } from './button';
import { cn } from './cn';

export const ERROR_STATE_FALLBACK = 'Unable to load';

export function ErrorState({
  message,
  detail,
  onRetry,
  className,
}: {
  message: string;
  /** What went wrong underneath, in smaller text under the message. */
  detail?: string;
  onRetry: () => void;
  className?: string;
}) {
  return (
    <div
      role="alert"
      className={cn('flex flex-col items-start gap-3 rounded-lg border p-4 text-sm', className)}
    >
      <p>{message || ERROR_STATE_FALLBACK}</p>
      {detail ? <p className="text-xs break-words text-muted-foreground">{detail}</p> : null}
      <Button variant="outline" size="sm" onClick={onRetry}>
        Try again
      </Button>
    </div>
  );
}
