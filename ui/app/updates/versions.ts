import { getAppVersion as askShellVersion, isDesktopShell } from '../../core/shell';

export const FALLBACK_APP_VERSION = '1.0.5';

function readParts(version: string): number[] | null {
  const parts = version.trim().split('.');
  if (parts.length < 1 || parts.length > 4) return null;
  const numbers: number[] = [];
  for (const part of parts) {
    // Leading digits count ("3rc1" reads as 3); a part without them fails.
    const digits = /^\d+/.exec(part);
    if (!digits) return null;
    numbers.push(Number.parseInt(digits[0], 10));
  }
  return numbers;
}

/** Below, equal to or above 0 as `a` is older than, the same as or newer than `b`. */
export function compareVersions(a: string, b: string): number {
  const left = readParts(a);
  const right = readParts(b);
  // An unreadable version never counts as newer or older.
  if (!left || !right) return 0;
  const length = Math.max(left.length, right.length);
  for (let i = 0; i < length; i += 1) {
    const difference = (left[i] ?? 0) - (right[i] ?? 0);
    if (difference !== 0) return difference;
  }
  return 0;
}

let remembered: Promise<string> | null = null;

async function readVersion(): Promise<string> {
  if (!isDesktopShell()) return FALLBACK_APP_VERSION;
  try {
    const answer = (await askShellVersion()).trim();
    return answer === '' ? FALLBACK_APP_VERSION : answer;
  } catch {
    return FALLBACK_APP_VERSION;
  }
}

/** The program's version, asked once per page. */
export function getAppVersion(): Promise<string> {
  remembered ??= readVersion();
  return remembered;
}

/** Tests start each case with a fresh page. */
export function forgetAppVersionForTests(): void {
  remembered = null;
}
