// Server functions run in the page itself here; components take them through
// this hook so the call sites stay the same if that ever changes.
export function useServerFunction<Fn extends (...args: never[]) => unknown>(fn: Fn): Fn {
  return fn;
}
