// Times as the players show them. Broken or negative values (an unknown duration is NaN,
// a stream's is Infinity) read as zero rather than as "NaN:NaN".

function wholeSeconds(seconds: number): number | null {
  return Number.isFinite(seconds) && seconds >= 0 ? Math.floor(seconds) : null;
}

const twoDigits = (value: number) => String(value).padStart(2, '0');

/** m:ss, or h:mm:ss from one hour on. */
export function formatMediaTime(seconds: number): string {
  const total = wholeSeconds(seconds);
  if (total === null) return '0:00';
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const rest = total % 60;
  return hours > 0
    ? `${hours}:${twoDigits(minutes)}:${twoDigits(rest)}`
    : `${minutes}:${twoDigits(rest)}`;
}

/** m:ss with the minutes unbounded: a song track never needs hours. */
export function formatAudioTime(seconds: number): string {
  const total = wholeSeconds(seconds);
  if (total === null) return '0:00';
  return `${Math.floor(total / 60)}:${twoDigits(total % 60)}`;
}
