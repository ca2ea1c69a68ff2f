// The clock the benches time with, a page's clock brought onto it, and the
// percentile their figures are read at.
import { performance } from 'node:perf_hooks';

export const now = () => performance.timeOrigin + performance.now();
export const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

/** Anything that evaluates an expression in a page: a Playwright page or a bare DevTools socket. */
export interface PageEvaluator {
  evaluate(expression: string): Promise<unknown>;
}

/** The page's clock minus ours, from the round trip with the least delay. */
export async function clockOffset(page: PageEvaluator): Promise<number> {
  let best = { rtt: Infinity, offset: 0 };
  for (let i = 0; i < 20; i += 1) {
    const before = now();
    const inside = Number(await page.evaluate('performance.timeOrigin + performance.now()'));
    const after = now();
    if (after - before < best.rtt)
      best = { rtt: after - before, offset: inside - (before + after) / 2 };
  }
  return best.offset;
}

/** The value at fraction `p` (0 to 1) of the samples, nearest rank below. */
export function percentile(values: readonly number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] ?? NaN;
}
