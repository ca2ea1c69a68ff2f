import { useCallback, useEffect, useRef, useState } from 'react';

export const ASYNC_ACTION_FALLBACK = 'Something went wrong. Try again.';

// The action may answer a text to report a refusal it decided itself; a
// thrown error reports one it did not expect. `isMounted` lets it skip work
// meant for a screen that is gone.
export type AsyncAction = (isMounted: () => boolean) => Promise<string | void | undefined>;

export interface AsyncActionState {
  error: string;
  pending: boolean;
  run: (action: AsyncAction) => Promise<string | undefined>;
  setError: (error: string) => void;
}

export interface AsyncActionOptions {
  // Starts with this error text shown.
  initialError?: string;
}

function messageOf(thrown: unknown): string {
  if (thrown instanceof Error && thrown.message) return thrown.message;
  if (typeof thrown === 'string' && thrown) return thrown;
  return ASYNC_ACTION_FALLBACK;
}

export function useAsyncAction(options: AsyncActionOptions = {}): AsyncActionState {
  const [error, setErrorState] = useState(options.initialError ?? '');
  const [pending, setPending] = useState(false);
  const mounted = useRef(false);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const isMounted = useCallback(() => mounted.current, []);

  const setError = useCallback((next: string) => {
    if (mounted.current) setErrorState(next);
  }, []);

  const run = useCallback(
    async (action: AsyncAction): Promise<string | undefined> => {
      if (mounted.current) {
        setPending(true);
        setErrorState('');
      }
      try {
        const answer = await action(isMounted);
        if (typeof answer === 'string') {
          if (mounted.current) setErrorState(answer);
          return answer;
        }
        return undefined;
      } catch (thrown) {
        const message = messageOf(thrown);
        if (mounted.current) setErrorState(message);
        return message;
      } finally {
        if (mounted.current) setPending(false);
      }
    },
    [isMounted],
  );

  return { error, pending, run, setError };
}
