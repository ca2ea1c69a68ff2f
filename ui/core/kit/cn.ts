import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

// Joins class lists; a later utility replaces an earlier one of the same kind,
// so a caller's className can override a component's default.
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}

/**
 * Has the merger build its tables of utilities now, which its first call does
 * otherwise: 15-25 ms of a start's first render at a cold start. The main
 * page's first script calls it while the rest of the program comes from the
 * cache.
 */
export function prepareClassMerge(): void {
  twMerge('');
}
