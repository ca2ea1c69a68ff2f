// The run deck's setlist panel in the real host, with the audience output
// window open: the tag legend's focus hides untagged rows, and "Play
// background music" on a row moves the show to that entry's first slide and
// plays its track from the deck's window; the deck's pause stops it. The deck
// is the one window that plays background audio: the audience window hears
// the track's clock on the present channel and stays silent itself.
import { randomUUID } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHost, type RunningHost } from './harness';
import { until } from './shell';
import { toneWav } from './tone-wav';

const PROGRAM_ID = randomUUID();
const SONGS = [
  { title: 'Grace', tag: 'Opening' },
  { title: 'Doxology', tag: null },
  { title: 'Holy', tag: null, audio: true },
  { title: 'Amen', tag: 'Opening' },
] as const;
const TITLES = SONGS.map((song) => song.title);

let host: RunningHost;
let page: Page;
let output: Page;

const deckSlot = `document.querySelector('[data-slot="run-deck"]')`;
const deckAt = (song: number, slide: number) =>
  until(
    page,
    `${deckSlot}?.dataset.song === '${song}' && ${deckSlot}?.dataset.slide === '${slide}'`,
  );
const audienceShows = (text: string) =>
  until(
    output,
    `(document.querySelector('main[aria-label="Projection output"]')?.textContent ?? '').includes(${JSON.stringify(text)})`,
  );
const deckAudio = `document.querySelector('audio[data-slot="background-audio-current"]')`;
/** The last song-audio clock the audience window heard on the present channel. */
const heardClock = `window.__songAudio.at(-1)`;

function seed(): void {
  const now = new Date().toISOString();
  mkdirSync(join(host.dataDir, 'media', 'audio'), { recursive: true });
  writeFileSync(join(host.dataDir, 'media', 'audio', 'organ.wav'), toneWav(30));
  const db = new Database(join(host.dataDir, 'quarn.db'), { fileMustExist: true });
  try {
    const organ = randomUUID();
    db.prepare(
      `INSERT INTO media_items (id, title, kind, relative_path, mime_type, created_at, updated_at)
       VALUES (?, 'Organ', 'audio', 'audio/organ.wav', 'audio/wav', ?, ?)`,
    ).run(organ, now, now);
    db.prepare(
      `INSERT INTO programs (id, title, created_at, updated_at) VALUES (?, 'Sunday', ?, ?)`,
    ).run(PROGRAM_ID, now, now);
    for (const [position, song] of SONGS.entries()) {
      const songId = randomUUID();
      const audio =
        'audio' in song ? JSON.stringify({ enabled: true, mediaId: organ, volume: 0.5 }) : null;
      db.prepare(
        `INSERT INTO songs (id, title, lyrics, audio, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)`,
      ).run(songId, song.title, `${song.title} one\n\n${song.title} two`, audio, now, now);
      db.prepare(
        `INSERT INTO program_entries (id, program_id, position, song_id, tag_label, tag_color, created_at, updated_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
      ).run(
        randomUUID(),
        PROGRAM_ID,
        position,
        songId,
        song.tag,
        song.tag === null ? null : 'blue',
        now,
        now,
      );
    }
  } finally {
    db.close();
  }
}

const setlist = () => page.getByRole('region', { name: 'Setlist' });
const shownRows = () =>
  page.evaluate<string[]>(
    `[...document.querySelectorAll('[data-slot="setlist-row"]')].map((row) => row.textContent)`,
  );

beforeAll(async () => {
  host = await startHost();
  page = host.mainPage;
  await page.setViewportSize({ width: 1400, height: 900 });
  // The first screen has opened (and migrated) the database.
  await until(page, `document.querySelector('[data-screen="ProgramsPage"]') !== null`, 30_000);
  seed();
  await page.evaluate(`location.hash = '#/app/programs/${PROGRAM_ID}/run'`);
  await until(page, `${deckSlot}?.dataset.ready === 'true'`, 30_000);
  await page
    .getByRole('toolbar', { name: 'Share and output' })
    .getByRole('button', { name: 'Audience output' })
    .click();
  output = await host.waitForPage('/output-desktop.html', 30_000);
  await output.evaluate(`(() => {
    window.__songAudio = [];
    const channel = new BroadcastChannel('quarn-present');
    channel.onmessage = (event) => {
      if (event.data?.type === 'songAudio') window.__songAudio.push(event.data);
    };
  })()`);
  await page.bringToFront();
}, 120_000);

afterAll(async () => {
  await host?.stop();
});

describe('the run deck setlist panel', () => {
  it('hides the untagged rows while a tag is focused, and shows them all again', async () => {
    const legend = setlist().getByRole('list', { name: 'Tags used in this setlist' });
    await legend.getByRole('button', { name: /^Opening/ }).click();
    await until(page, `document.querySelectorAll('[data-slot="setlist-row"]').length === 2`);
    const rows = await shownRows();
    expect(rows.map((row) => TITLES.find((title) => row.includes(title)))).toEqual([
      'Grace',
      'Amen',
    ]);
    await legend.getByRole('button', { name: /^All/ }).click();
    await until(page, `document.querySelectorAll('[data-slot="setlist-row"]').length === 4`);
  });

  it('plays an entry’s background music from the deck, and the deck’s pause stops it', async () => {
    // Arriving on Holy starts its track; paused and a slide further on, only
    // "Play background music" starts it again, from the entry's first slide.
    await setlist()
      .getByRole('button', { name: /^3\s*Holy/ })
      .click();
    await deckAt(2, 0);
    await until(page, `${deckAudio}?.paused === false`);
    expect(decodeURIComponent(await page.evaluate<string>(`${deckAudio}.src`))).toContain(
      '/media/audio/organ.wav',
    );
    await page.getByRole('button', { name: 'Pause audio' }).click();
    await until(page, `${deckAudio}.paused === true`);
    await until(output, `${heardClock}?.playing === false && ${heardClock}?.songIndex === 2`);

    await page.getByRole('button', { name: /^Next slide/ }).click();
    await deckAt(2, 1);
    await audienceShows('Holy two');
    expect(await page.evaluate(`${deckAudio}.paused`)).toBe(true);

    await setlist().getByRole('button', { name: 'More actions for Holy' }).click();
    await page.getByRole('menuitem', { name: 'Play background music' }).click();
    await deckAt(2, 0);
    await audienceShows('Holy one');
    await until(page, `${deckAudio}.paused === false`);
    await until(output, `${heardClock}?.playing === true && ${heardClock}?.songIndex === 2`);
    // The audience window has no track of its own: nothing plays twice in the room.
    expect(
      await output.evaluate(
        `document.querySelector('audio[data-slot="background-audio-current"]')?.hasAttribute('src')`,
      ),
    ).toBe(false);

    await page.getByRole('button', { name: 'Pause audio' }).click();
    await until(page, `${deckAudio}.paused === true`);
    await until(output, `${heardClock}?.playing === false`);
  });
});
