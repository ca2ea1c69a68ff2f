// Every committed fuzz input, and every finding the fuzz runs turned into one,
// still keeps the rules of its target.
import { describe, expect, it } from 'vitest';
import { corpusTexts } from './corpus';
import { FUZZ_CHECKS, type FuzzTarget } from './properties';

describe.each(Object.keys(FUZZ_CHECKS) as FuzzTarget[])('the %s corpus', (target) => {
  const inputs = corpusTexts(target);
  it('is not empty', () => {
    expect(inputs.length).toBeGreaterThan(0);
  });
  it.each(inputs)('$name keeps the rules', ({ text }) => {
    expect(() => FUZZ_CHECKS[target](text)).not.toThrow();
  });
});
