import { cn } from './cn';

const BAR_COUNT = 5;

export function LoadingList({ label, className }: { label: string; className?: string }) {
  return (
    <div role="status" aria-busy="true" className={cn('flex flex-col gap-2', className)}>
      <span className="sr-only">{label}</span>
      {Array.from({ length: BAR_COUNT }, (_, index) => (
        <div
          key={index}
          aria-hidden
          className="h-12 animate-pulse rounded-md bg-black/5 motion-reduce:animate-none dark:bg-white/10"
        />
      ))}
    </div>
  );
}
