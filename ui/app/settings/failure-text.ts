// The sentence a failed host call leaves on the page: the host rejects with
// plain strings, the UI's own checks throw errors; only a failure with no text
// at all falls back to the caller's sentence.
export function failureText(failure: unknown, fallback: string): string {
  if (typeof failure === 'string') return failure.trim() === '' ? fallback : failure;
  if (failure instanceof Error) return failure.message.trim() === '' ? fallback : failure.message;
  return fallback;
}

// A dialog or read the operator abandoned on purpose is not a failure to report.
export function isAbort(failure: unknown): boolean {
  return (
    typeof failure === 'object' &&
    failure !== null &&
    (failure as { name?: unknown }).name === 'AbortError'
  );
}
