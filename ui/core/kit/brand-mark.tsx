import { useId } from 'react';
import { ACCENT_GREEN, PRODUCT_NAME } from './brand';
import { cn } from './cn';

export type BrandMarkVariant = 'full' | 'optical';
export type BrandTone = 'color' | 'mono';

// The mark: a lectern-like stand of three rising bars under a flame-shaped
// tip. The optical drawing drops the thinnest details so it stays crisp at
// favicon sizes.
export function BrandMark({
  variant = 'full',
  tone = 'color',
  className,
  title,
}: {
  variant?: BrandMarkVariant;
  tone?: BrandTone;
  className?: string;
  // Accessible name; without one the mark is decoration.
  title?: string;
}) {
  const titleId = useId();
  const tip = tone === 'color' ? ACCENT_GREEN : 'currentColor';
  return (
    <svg
      viewBox="0 0 32 32"
      className={cn('size-6 shrink-0', className)}
      role={title ? 'img' : undefined}
      aria-labelledby={title ? titleId : undefined}
      aria-hidden={title ? undefined : true}
      data-variant={variant}
      data-tone={tone}
      fill="none"
    >
      {title && <title id={titleId}>{title}</title>}
      <path d="M16 2c3.6 4 5.4 7.2 5.4 9.8a5.4 5.4 0 0 1-10.8 0C10.6 9.2 12.4 6 16 2Z" fill={tip} />
      {variant === 'full' ? (
        <>
          <rect x="5" y="20" width="5" height="9" rx="1.5" fill="currentColor" />
          <rect x="13.5" y="18" width="5" height="11" rx="1.5" fill="currentColor" />
          <rect x="22" y="20" width="5" height="9" rx="1.5" fill="currentColor" />
        </>
      ) : (
        <rect x="6" y="19" width="20" height="10" rx="2.5" fill="currentColor" />
      )}
    </svg>
  );
}

// The mark beside the product name. A title of null leaves the accessible
// name to the surrounding link or heading.
export function BrandWordmark({
  className,
  tone = 'color',
  title = PRODUCT_NAME,
}: {
  className?: string;
  tone?: BrandTone;
  title?: string | null;
}) {
  return (
    <span
      className={cn('inline-flex items-center gap-2', className)}
      role={title === null ? undefined : 'img'}
      aria-label={title === null ? undefined : title}
    >
      <BrandMark tone={tone} variant="full" />
      <span aria-hidden className="font-display text-lg leading-none font-bold tracking-tight">
        {PRODUCT_NAME.toLowerCase()}
      </span>
    </span>
  );
}
