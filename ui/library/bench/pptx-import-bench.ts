// Times the PowerPoint import of a 40-slide deck with 20 pictures (about 15 MB)
// against only unzipping the same file with fflate, in the same run, and
// compares their peak memory. Peak memory is the high-water RSS of a fresh
// process that runs one of them once, less that of a process that only reads
// the file (Linux: read from /proc/self/status).
//
//   cd ui && npx rolldown library/bench/pptx-import-bench.ts --platform node --format esm \
//     --file /tmp/pptx-import-bench.mjs && node /tmp/pptx-import-bench.mjs

import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';
import { unzipSync, zipSync, type Zippable } from 'fflate';
import { importPptxFile } from '../slides/pptx/pptx-reader';

const SLIDES = 40;
const PICTURES = 20;
const PICTURE_BYTES = 750_000;
const TEXTS_PER_SLIDE = 8;
const ROUNDS = 15;
const WARMUP_ROUNDS = 3;

const NS =
  'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';

function xfrm(n: number): string {
  return `<a:xfrm><a:off x="${609_600 * (n % 10)}" y="${457_200 * (n % 8)}"/><a:ext cx="3048000" cy="914400"/></a:xfrm>`;
}

function slideXml(n: number): string {
  const texts = Array.from(
    { length: TEXTS_PER_SLIDE },
    (_, t) =>
      `<p:sp><p:nvSpPr><p:cNvPr id="${t + 3}" name="Text ${t}"/><p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr><p:spPr>${xfrm(t)}<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr wrap="square"/><a:lstStyle/><a:p><a:pPr algn="ctr"/><a:r><a:rPr lang="en-US" sz="3200" b="1"><a:solidFill><a:schemeClr val="accent1"/></a:solidFill><a:latin typeface="+mj-lt"/></a:rPr><a:t>Slide ${n} line ${t}: grace &amp; peace to you</a:t></a:r></a:p></p:txBody></p:sp>`,
  ).join('');
  const picture = `<p:pic><p:nvPicPr><p:cNvPr id="2" name="Picture"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rId2"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>${xfrm(n)}</p:spPr></p:pic>`;
  const group = `<p:grpSp><p:nvGrpSpPr/><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="6096000" cy="3429000"/><a:chOff x="0" y="0"/><a:chExt cx="12192000" cy="6858000"/></a:xfrm></p:grpSpPr>${picture}</p:grpSp>`;
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sld ${NS}><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>${group}${texts}</p:spTree></p:cSld></p:sld>`;
}

function relsXml(n: number): string {
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout" Target="../slideLayouts/slideLayout1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="../media/image${(n % PICTURES) + 1}.png"/></Relationships>`;
}

/** The deck: pictures are random bytes (they do not compress, as real photos do not). */
function deck(): Uint8Array {
  const enc = new TextEncoder();
  const files: Zippable = {
    'ppt/presentation.xml': enc.encode(
      `<p:presentation ${NS}><p:sldSz cx="12192000" cy="6858000"/></p:presentation>`,
    ),
    'ppt/theme/theme1.xml': enc.encode(
      `<a:theme ${NS}><a:themeElements><a:clrScheme name="b"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:accent1><a:srgbClr val="4472C4"/></a:accent1></a:clrScheme><a:fontScheme name="f"><a:majorFont><a:latin typeface="Syne"/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>`,
    ),
    'ppt/slideLayouts/slideLayout1.xml': enc.encode(
      `<p:sldLayout ${NS}><p:cSld><p:spTree/></p:cSld></p:sldLayout>`,
    ),
    'ppt/slideLayouts/_rels/slideLayout1.xml.rels': enc.encode(
      '<Relationships><Relationship Id="rId1" Type="t" Target="../slideMasters/slideMaster1.xml"/></Relationships>',
    ),
    'ppt/slideMasters/slideMaster1.xml': enc.encode(
      `<p:sldMaster ${NS}><p:cSld><p:bg><p:bgPr><a:solidFill><a:schemeClr val="bg1"/></a:solidFill></p:bgPr></p:bg><p:spTree/></p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2"/></p:sldMaster>`,
    ),
  };
  for (let n = 1; n <= SLIDES; n++) {
    files[`ppt/slides/slide${n}.xml`] = enc.encode(slideXml(n));
    files[`ppt/slides/_rels/slide${n}.xml.rels`] = enc.encode(relsXml(n));
  }
  for (let n = 1; n <= PICTURES; n++)
    files[`ppt/media/image${n}.png`] = [new Uint8Array(randomBytes(PICTURE_BYTES)), { level: 0 }];
  return zipSync(files, { level: 6 });
}

let sink = 0;

function unzipOnly(bytes: Uint8Array): void {
  for (const data of Object.values(unzipSync(bytes))) sink += data.length;
}

async function importOnce(bytes: Uint8Array): Promise<void> {
  const imported = await importPptxFile(new File([bytes as BlobPart], 'Bench.pptx'));
  sink += imported.slides.reduce((total, slide) => total + slide.texts.length, 0);
}

async function medianMs(run: () => void | Promise<void>): Promise<number> {
  for (let i = 0; i < WARMUP_ROUNDS; i += 1) await run();
  const times: number[] = [];
  for (let i = 0; i < ROUNDS; i += 1) {
    const start = performance.now();
    await run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}

/** Runs one measurement in this process and prints its high-water RSS in KiB. */
async function child(mode: string, path: string): Promise<void> {
  const bytes = new Uint8Array(readFileSync(path));
  if (mode === 'unzip') unzipOnly(bytes);
  else if (mode === 'import') await importOnce(bytes);
  // VmHWM rather than getrusage: Linux carries ru_maxrss over an exec from the parent.
  const hwm = /VmHWM:\s+(\d+) kB/.exec(readFileSync('/proc/self/status', 'utf8'));
  console.log(JSON.stringify({ maxRssKiB: Number(hwm?.[1] ?? 0), sink }));
}

function peakKiB(mode: string, path: string): number {
  const run = spawnSync(process.execPath, [fileURLToPath(import.meta.url), 'child', mode, path], {
    encoding: 'utf8',
  });
  if (run.status !== 0) throw new Error(`${mode} child failed: ${run.stderr}`);
  return (JSON.parse(run.stdout) as { maxRssKiB: number }).maxRssKiB;
}

async function main(): Promise<void> {
  const bytes = deck();
  const folder = mkdtempSync(join(tmpdir(), 'pptx-bench-'));
  const path = join(folder, 'bench.pptx');
  writeFileSync(path, bytes);
  try {
    const unzipMs = await medianMs(() => unzipOnly(bytes));
    const importMs = await medianMs(() => importOnce(bytes));
    // Each peak is the median of three fresh processes.
    const peak = (mode: string) =>
      [0, 1, 2].map(() => peakKiB(mode, path)).sort((a, b) => a - b)[1]!;
    const idle = peak('idle');
    const unzipPeak = peak('unzip') - idle;
    const importPeak = peak('import') - idle;
    const mib = (kib: number) => (kib / 1024).toFixed(1);
    console.log(
      `deck: ${SLIDES} slides, ${PICTURES} pictures, ${(bytes.length / 1048576).toFixed(1)} MiB; median of ${ROUNDS} rounds`,
    );
    console.log(`importPptxFile: ${importMs.toFixed(1)} ms, peak +${mib(importPeak)} MiB RSS`);
    console.log(`unzipSync only: ${unzipMs.toFixed(1)} ms, peak +${mib(unzipPeak)} MiB RSS`);
    console.log(
      `ratio: time ${(importMs / unzipMs).toFixed(2)}x, memory ${(importPeak / Math.max(1, unzipPeak)).toFixed(2)}x  (checksum ${sink})`,
    );
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

if (process.argv[2] === 'child') await child(process.argv[3] ?? 'idle', process.argv[4] ?? '');
else await main();
