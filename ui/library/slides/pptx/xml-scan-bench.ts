// Times XML reading against the part's size: the direct children of a body
// with 2k to 16k distinct siblings (each sibling a different element name,
// which once made every search run to the end of the body), and a whole
// import of one slide part just under the 16 MiB part cap.
//
//   cd ui && npx jiti library/slides/pptx/xml-scan-bench.ts
//
// Linear reading shows as a ratio near 8 between 2k and 16k siblings.
import { performance } from 'node:perf_hooks';
import { childElements } from './xml-scan';
import { readPptxBytes } from './pptx-reader';
import { pptx, slideXml, textShape, xfrm } from '../testing/pptx-writer';
import { PPTX_MAX_PART_BYTES } from './pptx-model';

const ROUNDS = 15;

/** The median of the rounds: garbage collection lands in some of them. */
function median(run: () => void): number {
  const times: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    const started = performance.now();
    run();
    times.push(performance.now() - started);
  }
  return times.sort((a, b) => a - b)[ROUNDS >> 1]!;
}

function siblings(count: number): string {
  let body = '';
  for (let n = 0; n < count; n++) body += `<a:x${n} v="${n}"><a:t>${n}</a:t></a:x${n}>`;
  return body;
}

const times: number[] = [];
for (const count of [2000, 4000, 8000, 16_000]) {
  const body = siblings(count);
  const ms = median(() => {
    if (childElements(body, ['p:sp']).length !== 0) throw new Error('unexpected child');
  });
  times.push(ms);
  console.log(
    `${count} distinct siblings (${(body.length / 1024).toFixed(0)} KiB): ${ms.toFixed(1)} ms`,
  );
}
console.log(`16k / 2k: ${(times[3]! / times[0]!).toFixed(1)}× for 8× the siblings`);

// Shapes that differ in frame and text, so the part compresses about as real XML does.
let shapes = '';
for (let n = 0; shapes.length < PPTX_MAX_PART_BYTES - 2048; n++) {
  const frame = xfrm((n * 7919) % 12_000_000, (n * 104_729) % 6_800_000, 1_219_200 + n, 685_800);
  shapes += textShape(`Line ${n}: grace &amp; peace, hymn ${n % 700}`, { frame });
}
const part = slideXml(shapes.slice(0, shapes.lastIndexOf('<p:sp>')));
const bytes = new Uint8Array(await pptx({ slides: { 1: part } }).arrayBuffer());
// CPU time beside wall time: on a shared machine the wall clock also counts waiting for a core.
const started = performance.now();
const cpu = process.cpuUsage();
const deck = await readPptxBytes(bytes, 'Bench.pptx');
const used = process.cpuUsage(cpu);
console.log(
  `one ${(part.length / 1024 / 1024).toFixed(1)} MiB slide part (${deck.slides[0]!.texts.length} text boxes): ` +
    `${(performance.now() - started).toFixed(0)} ms wall, ${((used.user + used.system) / 1000).toFixed(0)} ms CPU`,
);
