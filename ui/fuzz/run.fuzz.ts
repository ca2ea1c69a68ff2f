// A time-boxed fuzz run of one UI target (bench/fuzz.sh starts it):
//   QUARN_FUZZ_TARGET=lyrics_split_fuzz QUARN_FUZZ_SECONDS=600 \
//     npx vitest run --config vitest.fuzz.config.ts
// Inputs are built by fast-check from the target's own vocabulary, the pieces
// of its committed corpus and arbitrary text; a failing input is shrunk and
// written to QUARN_FUZZ_CRASHES as a new corpus file to commit with the fix.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import fc from 'fast-check';
import { expect, it } from 'vitest';
import { corpusTexts } from './corpus';
import { FUZZ_CHECKS, type FuzzTarget } from './properties';

const target = (process.env.QUARN_FUZZ_TARGET ?? 'lyrics_split_fuzz') as FuzzTarget;
const seconds = Number(process.env.QUARN_FUZZ_SECONDS ?? '10');
const crashes = process.env.QUARN_FUZZ_CRASHES ?? '';

const VOCABULARY: Record<FuzzTarget, string[]> = {
  bible_reference_fuzz: [
    'John',
    '1 John',
    '1John',
    'Song of Solomon',
    'Gen.',
    'Psalm',
    'Ps',
    'Rev',
    'Jude',
    'of',
    'Cor',
    '3',
    '16',
    '0',
    '150',
    '999999999999999999999',
    ':',
    '-',
    '–',
    '—',
    '.',
    ' ',
    '  ',
    '\t',
    '\n',
    '1',
    '2',
    'ii',
    'É',
    'ß',
  ],
  lyrics_split_fuzz: [
    '[Chorus]',
    '[Verse 1]',
    'Chorus:',
    'Verse 2',
    'Bridge',
    'Intro',
    '[]',
    '[',
    ']',
    '\n',
    '\n\n',
    '\n\n\n',
    '\r\n',
    '\r',
    ' ',
    '\t',
    '\u00a0',
    '\u2028',
    'Amazing grace',
    'how sweet',
    '\ufeff',
  ],
};

function pieces(texts: string[]): string[] {
  return texts.flatMap((text) => text.split(/(\s+|[:\-–.[\]])/)).filter((piece) => piece !== '');
}

it(`fuzzes ${target} for ${seconds} s`, () => {
  const check = FUZZ_CHECKS[target];
  const seeds = corpusTexts(target).map(({ text }) => text);
  const words = [...VOCABULARY[target], ...pieces(seeds)];
  const text = fc.oneof(
    fc
      .array(fc.oneof(fc.constantFrom(...words), fc.string({ maxLength: 3, unit: 'binary' })), {
        maxLength: 60,
      })
      .map((parts) => parts.join('')),
    fc
      .constantFrom(...seeds)
      .chain((seed) =>
        fc
          .tuple(fc.nat(seed.length), fc.nat(seed.length), fc.constantFrom(...words))
          .map(([at, length, insert]) => seed.slice(0, at) + insert + seed.slice(at + length)),
      ),
    fc.string({ maxLength: 200, unit: 'binary' }),
  );
  let executions = 0;
  const result = fc.check(
    fc.property(text, (input) => {
      executions++;
      check(input);
    }),
    {
      numRuns: Number.MAX_SAFE_INTEGER,
      interruptAfterTimeLimit: seconds * 1000,
      markInterruptAsFailure: false,
    },
  );
  console.log(`executions: ${executions}`);
  if (result.failed && result.counterexample && crashes) {
    mkdirSync(crashes, { recursive: true });
    writeFileSync(join(crashes, `crash-${Date.now()}.txt`), result.counterexample[0]);
  }
  expect(result.failed ? fc.defaultReportMessage(result) : null).toBeNull();
});
