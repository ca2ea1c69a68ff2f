// The confidence monitor's two clocks as text.

/** Minutes (never wrapped into hours) and two-digit seconds, whole seconds only. */
export function formatRunTime(elapsedMs: number): string {
  const seconds = Math.max(0, Math.floor(elapsedMs / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

/** Hour and two-digit minutes in the user's own locale. */
export function formatTimeOfDay(at: Date, locales?: string | string[]): string {
  return at.toLocaleTimeString(locales, { hour: 'numeric', minute: '2-digit' });
}
