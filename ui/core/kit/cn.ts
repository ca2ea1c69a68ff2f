import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

// Joins class lists; a later utility replaces an earlier one of the same kind,
// so a caller's className can override a component's default.
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
