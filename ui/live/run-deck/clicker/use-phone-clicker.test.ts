// A phone's step and blackout arriving while a deck publish is queued but not yet
// stored, over the real live operations on a migrated SQLite database: each builds on
// what the deck published before it, never on the row as it was.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  openTestRepositories,
  type TestRepositories,
} from '../../../app/repositories/testing/test-repositories';
import { createLiveFunctions, type LiveFunctions } from '../../operations/live-functions';
import { lyricsOf } from '../../operations/testing/cues';
import { handlePhoneBlackout, handlePhoneStep } from './use-phone-clicker';

let t: TestRepositories;
let fns: LiveFunctions;
let touches: number;

beforeEach(() => {
  t = openTestRepositories();
  fns = createLiveFunctions({
    repositories: t.repos,
    database: () => Promise.resolve(t.db.database),
  });
  touches = 0;
});
afterEach(() => t.close());

/** A program of one song with 4 slides, live at its third slide, with the pause given. */
async function liveProgram(clickerLocked: boolean): Promise<string> {
  const { id } = await t.repos.programs.create({ title: 'Sunday', scheduledOn: null });
  const song = await t.repos.songs.create({ title: 'Grace', lyrics: lyricsOf(4, 'Grace') });
  await t.repos.programs.addSong({ programId: id, songId: song.id });
  await deckPublish(id, { slideIndex: 2, clickerLocked });
  return id;
}

function deckPublish(programId: string, fields: Record<string, unknown>) {
  return fns.publishPresentLiveFn({
    programId,
    songIndex: 0,
    slideIndex: 0,
    blackout: false,
    clientId: 'deck-client-1',
    ...fields,
  });
}

function liveRow(): Record<string, unknown> {
  return t.db.sqlite.prepare('SELECT * FROM present_live WHERE id = 1').get() as Record<
    string,
    unknown
  >;
}

const deps = () => ({ live: fns, touchActivity: () => void (touches += 1) });

describe('a phone event right after a deck publish', () => {
  // Each case: paused before, what the deck publishes, the phone's event, the row after.
  it.each<
    [string, boolean, Record<string, unknown>, (programId: string) => Promise<void>, unknown]
  >([
    [
      'a step goes on from the slide the deck just went to',
      false,
      { slideIndex: 0 },
      (programId) => handlePhoneStep(programId, 1, deps()),
      { slide_index: 1, blackout: 0 },
    ],
    [
      'a step counts an un-pause the deck just made',
      true,
      { slideIndex: 2, clickerLocked: false },
      (programId) => handlePhoneStep(programId, 1, deps()),
      { slide_index: 3, clicker_locked: 0 },
    ],
    [
      'a step is dropped under a pause the deck just made',
      false,
      { slideIndex: 2, clickerLocked: true },
      (programId) => handlePhoneStep(programId, 1, deps()),
      { slide_index: 2, clicker_locked: 1 },
    ],
    [
      "a blackout keeps the deck's new slide",
      false,
      { slideIndex: 0 },
      (programId) => handlePhoneBlackout(programId, true, deps()),
      { slide_index: 0, blackout: 1 },
    ],
  ])('%s', async (_, pausedBefore, published, phone, expected) => {
    const programId = await liveProgram(pausedBefore);

    const deck = deckPublish(programId, published);
    await phone(programId);
    await deck;

    expect(liveRow()).toMatchObject(expected as Record<string, unknown>);
    expect(touches).toBe(1);
  });
});
