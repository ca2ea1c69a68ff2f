import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

// Joins class lists; a later utility replaces an earlier one of the same kind,
// so a caller's className can override a component's default.
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}

/**
 * Has the merger build its tables of utilities now, which its first call does
 * otherwise: 10-20 ms of a start's first render at a cold start. The start
 * calls it while it waits for its first answers.
 */
export function prepareClassMerge(): void {
  twMerge('');
}
