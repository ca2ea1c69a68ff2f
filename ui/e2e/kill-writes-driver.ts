// The page side of bench/kill_campaign.py's write scenarios. For each host
// the campaign starts, it attaches over DevTools, opens the kill-writes page
// and makes writes through the UI's own functions until the host is killed
// under it, printing one JSON line before each write ("pending", with what the
// write should leave) and one once the page was told it succeeded ("ack").
// The campaign checks the library against those lines after each kill. One
// driver serves a whole campaign: loading it takes longer than a host start.
//
//   build   prints the folder of a UI build with the page
//   serve   reads commands from stdin, one JSON object a line:
//             {"drive": "sqlwrite"|"media"|"bible"|"deck"|"pptx", "devtools": PORT,
//              "bridge": PORT, "bytes": N}
//               attaches and prints "ready" (nothing written yet);
//             "go" starts the writes, which end with "ended" when the host is gone.
import { createInterface } from 'node:readline';
import { chromium, type Page } from 'playwright-core';
import { buildFixtureUi } from './fixture-ui';
import { devtoolsAnswered, pageEndingWith, waitUntil } from './harness';
import { until } from './shell';
import { picShape, pptx, slideXml, textShape, xfrm } from '../library/slides/testing/pptx-writer';

const PAGE = 'e2e/fixtures/kill-writes.html';
/** The program the campaign reorders and the songs it starts with. */
const PROGRAM_TITLE = 'Kill campaign';
const PROGRAM_SONGS = 8;
const SONG_TITLE = /^Kill song \d+$/;

function emit(line: Record<string, unknown>): void {
  process.stdout.write(`${JSON.stringify(line)}\n`);
}

/** Runs `body` in the page with the campaign's handles in scope. */
function inPage<T>(page: Page, body: string, arg: unknown = null): Promise<T> {
  return page.evaluate<T>(
    `(async (arg) => { const { repositories, uploadMediaFile, uploadSlideImage, ensureBibleTextIndex, bibleIndexStamp } = window.__quarnKill; ${body} })(${JSON.stringify(arg)})`,
  );
}

/** The operator's own window, on the slides library, as a person would use it. */
const SLIDES_SCREEN = 'index.html#/app/slides';

async function openPage(devtoolsPort: number, bridgePort: number, at = PAGE): Promise<Page> {
  const context = () => `the host on DevTools port ${devtoolsPort}`;
  await waitUntil(
    'the host opened no DevTools endpoint',
    () => devtoolsAnswered(devtoolsPort),
    60_000,
    context,
  );
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${devtoolsPort}`);
  const main = await waitUntil(
    'no main page appeared',
    () => Promise.resolve(pageEndingWith(browser, '/index.html')),
    60_000,
    context,
  );
  await main.goto(`http://localhost:${bridgePort}/${at}`);
  if (at === PAGE) await until(main, "document.body.dataset.ready === 'true'", 60_000);
  else
    await main.locator('[data-slot="pptx-input"]').waitFor({ state: 'attached', timeout: 60_000 });
  return main;
}

/** The commands on stdin, one at a time. */
const commands: string[] = [];
let wake: (() => void) | null = null;
createInterface({ input: process.stdin }).on('line', (line) => {
  commands.push(line);
  wake?.();
});
async function nextCommand(): Promise<string> {
  while (commands.length === 0) await new Promise<void>((resolve) => (wake = resolve));
  return commands.shift() ?? '';
}

async function waitForGo(): Promise<void> {
  while ((await nextCommand()) !== 'go');
}

/** A revision number that grows across host runs, so the newest save is known. */
let sequence = 0;
function nextRevision(): number {
  sequence = (sequence + 1) % 1000;
  return Date.now() * 1000 + sequence;
}

function pick<T>(items: readonly T[]): T {
  const item = items[Math.floor(Math.random() * items.length)];
  if (item === undefined) throw new Error('nothing to pick from');
  return item;
}

interface Entry {
  entryId: string;
  songId: string;
}

/** The program's visible entries, in order, as the repository answers them. */
const ENTRIES = `return program.items.map((item) => ({ entryId: item.entryId, songId: item.song?.id ?? '' }));`;

async function setUpProgram(page: Page): Promise<{ programId: string; songIds: string[] }> {
  return inPage(
    page,
    `const { songs, programs } = repositories;
     let summary = (await programs.listSummaries()).find((p) => p.title === arg.title);
     let songIds = (await songs.list()).filter((s) => new RegExp(arg.song).test(s.title)).map((s) => s.id);
     if (summary === undefined) {
       const { id } = await programs.create({ title: arg.title, scheduledOn: null });
       songIds = [];
       for (let i = 0; i < arg.count; i += 1) {
         const song = await songs.create({ title: 'Kill song ' + i, lyrics: 'revision 0' });
         songIds.push(song.id);
         await programs.addSong({ programId: id, songId: song.id });
       }
       return { programId: id, songIds };
     }
     return { programId: summary.id, songIds };`,
    { title: PROGRAM_TITLE, song: SONG_TITLE.source, count: PROGRAM_SONGS },
  );
}

/** Where `reorderSong(entry, index)` puts things: before `index`, counted before the move. */
function reordered(order: readonly Entry[], entryId: string, index: number): Entry[] {
  const next = [...order];
  const from = next.findIndex((entry) => entry.entryId === entryId);
  const [moved] = next.splice(from, 1);
  if (moved === undefined) return next;
  const target = Math.min(Math.max(index > from ? index - 1 : index, 0), next.length);
  next.splice(target, 0, moved);
  return next;
}

const songsOf = (order: readonly Entry[]) => order.map((entry) => entry.songId);

async function sqlWrites(page: Page): Promise<never> {
  const { programId, songIds } = await setUpProgram(page);
  emit({ event: 'setup', program: programId, songs: songIds });
  let order = await inPage<Entry[]>(
    page,
    `const program = await repositories.programs.getOwned(arg); ${ENTRIES}`,
    programId,
  );
  emit({ event: 'ready' });
  await waitForGo();
  for (;;) {
    const missing = songIds.filter((id) => !order.some((entry) => entry.songId === id));
    const roll = Math.random();
    if (missing.length > 0) {
      // An entry removed by a write the last kill cut short of its undo comes back first.
      const songId = pick(missing);
      const index = Math.floor(Math.random() * (order.length + 1));
      const expect = [...songsOf(order)];
      expect.splice(index, 0, songId);
      emit({ event: 'pending', op: 'restore', expect });
      order = await inPage<Entry[]>(
        page,
        `const program = await repositories.programs.restoreEntries(arg.programId,
           [{ kind: 'song', refId: arg.songId, index: arg.index, tag: null }]); ${ENTRIES}`,
        { programId, songId, index },
      );
      emit({ event: 'ack', op: 'restore', order: songsOf(order) });
    } else if (roll < 0.5) {
      const { entryId } = pick(order);
      const index = Math.floor(Math.random() * (order.length + 1));
      emit({ event: 'pending', op: 'reorder', expect: songsOf(reordered(order, entryId, index)) });
      order = await inPage<Entry[]>(
        page,
        `const program = await repositories.programs.reorderSong(arg.programId, arg.entryId, arg.index); ${ENTRIES}`,
        { programId, entryId, index },
      );
      emit({ event: 'ack', op: 'reorder', order: songsOf(order) });
    } else if (roll < 0.6) {
      const removed = pick(order);
      emit({
        event: 'pending',
        op: 'remove',
        expect: songsOf(order.filter((entry) => entry !== removed)),
      });
      order = await inPage<Entry[]>(
        page,
        `const program = await repositories.programs.removeEntry(arg.programId, arg.entryId); ${ENTRIES}`,
        { programId, entryId: removed.entryId },
      );
      emit({ event: 'ack', op: 'remove', order: songsOf(order) });
    } else if (roll < 0.95) {
      const song = pick(songIds);
      const revision = nextRevision();
      emit({ event: 'pending', op: 'save', song, revision });
      await inPage(
        page,
        `await repositories.songs.update(arg.song, { lyrics: 'revision ' + arg.revision + '\\n\\nKill verse' });`,
        { song, revision },
      );
      emit({ event: 'ack', op: 'save', song, revision });
    } else {
      const revision = nextRevision();
      emit({ event: 'pending', op: 'create', revision });
      const song = await inPage<string>(
        page,
        `return (await repositories.songs.create({ title: 'Kill new song', lyrics: 'revision ' + arg })).id;`,
        revision,
      );
      emit({ event: 'ack', op: 'save', song, revision });
    }
  }
}

async function mediaImports(page: Page, bytes: number): Promise<never> {
  emit({ event: 'ready' });
  await waitForGo();
  for (;;) {
    const name = `kill-${nextRevision()}.png`;
    emit({ event: 'pending', op: 'import', name });
    const item = await inPage<{ id: string; path: string }>(
      page,
      `const data = new Uint8Array(arg.bytes);
       for (let i = 0; i < data.length; i += 4096) data[i] = i & 0xff;
       data.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]); // the host checks a picture's signature
       const item = await uploadMediaFile(repositories.media, new File([data], arg.name));
       return { id: item.id, path: item.slides[0]?.path ?? '' };`,
      { name, bytes },
    );
    emit({ event: 'ack', op: 'import', id: item.id, path: item.path });
  }
}

async function idleUntilKilled(page: Page): Promise<never> {
  for (;;) await page.waitForTimeout(1000);
}

/** One index build through the window's own index, as the Bible search starts it. */
async function bibleBuild(page: Page): Promise<never> {
  emit({ event: 'ready' });
  await waitForGo();
  emit({ event: 'pending', op: 'build' });
  const stamp = await inPage<string>(page, `await ensureBibleTextIndex(); return bibleIndexStamp;`);
  emit({ event: 'ack', op: 'build', stamp });
  return idleUntilKilled(page);
}

/** A PNG the host takes (its signature first), made distinct and `bytes` long. */
function picture(bytes: number, seed: number): Uint8Array {
  const data = new Uint8Array(Math.max(bytes, 64));
  data.set([137, 80, 78, 71, 13, 10, 26, 10]);
  for (let i = 8; i < data.length; i += 97) data[i] = (i + seed) & 0xff;
  return data;
}

/**
 * Deck saves with new pictures: each revision uploads two pictures, then
 * saves the deck with scenes naming them, as the deck editor does.
 */
async function deckSaves(page: Page, bytes: number): Promise<never> {
  const deckId = await inPage<string>(
    page,
    `const found = (await repositories.slides.list()).find((d) => d.title.startsWith('Kill deck'));
     if (found) return found.id;
     const scenes = [{ id: crypto.randomUUID(), background: { type: 'color', color: '#101010' }, elements: [] }];
     return (await repositories.slides.create({ title: 'Kill deck 0', scenes })).id;`,
  );
  emit({ event: 'setup', deck: deckId });
  emit({ event: 'ready' });
  await waitForGo();
  for (;;) {
    const revision = nextRevision();
    emit({ event: 'pending', op: 'deck', revision });
    const paths = await inPage<string[]>(
      page,
      `const paths = [];
       for (let n = 0; n < 2; n += 1) {
         const data = new Uint8Array(arg.picture.length);
         data.set(arg.picture);
         data[9] = n;
         const image = await uploadSlideImage(repositories.slideImages, '00000000-0000-4000-8000-000000000001', arg.deckId,
           new Blob([data], { type: 'image/png' }), 'image/png');
         paths.push(image.path);
       }
       const element = (path, x) => ({ id: crypto.randomUUID(), type: 'image', x, y: 10, w: 40, h: 40,
         image: { path, src: '' }, fit: 'cover' });
       const scenes = [{ id: crypto.randomUUID(), elements: [element(paths[0], 5)],
         background: { type: 'image', image: { path: paths[1], src: '' }, fit: 'cover', dim: 0 } }];
       await repositories.slides.update(arg.deckId, { title: 'Kill deck ' + arg.revision, scenes });
       return paths;`,
      { deckId, revision, picture: [...picture(bytes, revision % 251)] },
    );
    emit({ event: 'ack', op: 'deck', revision, paths });
  }
}

const PPTX_SLIDES = 6;

/** A presentation of `PPTX_SLIDES` slides, each with a picture of its own. */
async function presentation(name: string, bytes: number): Promise<Buffer> {
  const slides: Record<number, string> = {};
  const rels: Record<number, Record<string, string>> = {};
  const media: Record<string, Uint8Array> = {};
  for (let n = 1; n <= PPTX_SLIDES; n++) {
    slides[n] = slideXml(
      picShape('rPic', xfrm(0, 0, 6_096_000, 3_429_000)) + textShape(`${name} slide ${n}`),
    );
    rels[n] = { rPic: `../media/image${n}.png` };
    media[`ppt/media/image${n}.png`] = picture(bytes, n);
  }
  return Buffer.from(await pptx({ slides, rels, media }, `${name}.pptx`).arrayBuffer());
}

/** PowerPoint files chosen one after another with the slides page's "Import PowerPoint". */
async function pptxImports(page: Page, bytes: number): Promise<never> {
  emit({ event: 'ready' });
  await waitForGo();
  for (;;) {
    const title = `Kill import ${nextRevision()}`;
    const buffer = await presentation(title, bytes);
    emit({ event: 'pending', op: 'pptx', title, slides: PPTX_SLIDES });
    await page.setInputFiles('[data-slot="pptx-input"]', {
      name: `${title}.pptx`,
      mimeType: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
      buffer,
    });
    // Fails at once when the host is killed under it, unlike a polling wait.
    await page.waitForFunction(
      (text) => document.body.innerText.includes(text),
      `“${title}” added to Slides`,
      { timeout: 60_000 },
    );
    emit({ event: 'ack', op: 'pptx', title, slides: PPTX_SLIDES });
  }
}

interface DriveCommand {
  drive: string;
  devtools: number;
  bridge: number;
  bytes?: number;
}

async function drive(command: DriveCommand): Promise<void> {
  const at = command.drive === 'pptx' ? SLIDES_SCREEN : PAGE;
  const page = await openPage(command.devtools, command.bridge, at);
  try {
    if (command.drive === 'sqlwrite') await sqlWrites(page);
    else if (command.drive === 'media') await mediaImports(page, command.bytes ?? 4 << 20);
    else if (command.drive === 'bible') await bibleBuild(page);
    else if (command.drive === 'deck') await deckSaves(page, command.bytes ?? 1 << 20);
    else if (command.drive === 'pptx') await pptxImports(page, command.bytes ?? 1 << 20);
    else throw new Error(`unknown scenario ${command.drive}`);
  } finally {
    await page
      .context()
      .browser()
      ?.close()
      .catch(() => null);
  }
}

export async function main(args: readonly string[]): Promise<void> {
  if (args[0] === 'build') {
    emit({ event: 'built', dir: await buildFixtureUi([PAGE]) });
    process.exit(0); // stdin, read for the commands, would keep it alive
  }
  if (args[0] !== 'serve') throw new Error('usage: build | serve');
  for (;;) {
    const line = await nextCommand();
    if (line === 'quit') break;
    if (line === 'go') continue; // a go for a host that never became ready
    // The writes end when the host is killed under them; how they end is the
    // campaign's to judge from the database, not from this error.
    const error = await drive(JSON.parse(line) as DriveCommand).then(
      () => null,
      (thrown: unknown) => String(thrown).split('\n')[0],
    );
    emit({ event: 'ended', error });
  }
  process.exit(0);
}
