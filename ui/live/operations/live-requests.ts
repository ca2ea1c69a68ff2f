// Checks of the live operations' data. They refuse before anything is read
// or written, with the sentence the caller shows.
import { parseBibleLive, type BibleLive } from '../../library/bible/bible-live';
import type { Cue } from '../../library/cues';
import type { PlainObject } from '../../library/themes/look-reader';
import { parsePresentSongs } from '../../present/channel';
import type { LookOverride } from '../../library/look-override/look-override';
import { parseLookOverride } from '../../library/look-override/override-values';
import {
  parseClientId,
  parseProgramId,
  parseStepDirection,
} from '../../library/server-functions/validators';
import type { StepDirection } from './deck-position';

export const PROJECTION_MESSAGE = 'Unable to update projection';

export interface PublishPresentRequest {
  programId: string;
  /** Given together or, in a partial publish, left out together. */
  songIndex?: number;
  slideIndex?: number;
  blackout?: boolean;
  override?: LookOverride;
  /**
   * The fields left out keep their stored values: the deck sends what it changed, so a
   * pause or a run-clock entry does not put back a place or a blackout that a phone
   * stored since the deck last read the row. Without it, a missing blackout is off and
   * a missing look the default.
   */
  partial?: boolean;
  /** A phone's change: see `fromPhone` on a step. */
  fromPhone?: boolean;
  /** The program's entries as the deck shows them; absent: read them from the program. */
  cues?: Cue[];
  contentRev?: number;
  clientId: string;
  clickerLocked?: boolean;
  scrollPaused?: boolean;
  runStartedAt?: string | null;
  runEndedAt?: string | null;
  /** Null takes the passage off the screens; absent leaves the stored one. */
  bibleLive?: BibleLive | null;
}

export interface StepPresentRequest {
  programId: string;
  direction: StepDirection;
  clientId: string;
  /**
   * The step comes from a phone: it is dropped while the clickers are paused, judged
   * from the row as the saves queued before it left it (so an un-pause the deck has
   * just made counts).
   */
  fromPhone?: boolean;
}

function refuse(): never {
  throw new Error(PROJECTION_MESSAGE);
}

function index(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : refuse();
}

function runTime(value: unknown): string | null | undefined {
  return typeof value === 'string' || value === null ? value : undefined;
}

export function parsePublishRequest(data: PlainObject): PublishPresentRequest {
  const programId = parseProgramId(data.programId);
  const partial = data.partial === true;
  const request: PublishPresentRequest = { programId, clientId: '' };
  if (!partial || data.songIndex !== undefined || data.slideIndex !== undefined) {
    request.songIndex = index(data.songIndex);
    request.slideIndex = index(data.slideIndex);
  }
  if (!partial || data.blackout !== undefined) request.blackout = data.blackout === true;
  if (!partial || data.override !== undefined) request.override = parseLookOverride(data.override);
  if (partial) request.partial = true;
  if (data.fromPhone === true) request.fromPhone = true;
  if (data.cues !== undefined) {
    if (typeof data.contentRev !== 'number') refuse();
    // A list the channel would refuse is stored as no entries rather than
    // refusing the publish: the position still has to reach the screens.
    request.cues = parsePresentSongs(data.cues) ?? [];
    request.contentRev = data.contentRev;
  }
  request.clientId = parseClientId(data.clientId);
  if (data.clickerLocked !== undefined) request.clickerLocked = data.clickerLocked === true;
  if (data.scrollPaused !== undefined) request.scrollPaused = data.scrollPaused === true;
  const runStartedAt = runTime(data.runStartedAt);
  if (runStartedAt !== undefined) request.runStartedAt = runStartedAt;
  const runEndedAt = runTime(data.runEndedAt);
  if (runEndedAt !== undefined) request.runEndedAt = runEndedAt;
  if (data.bibleLive === null) request.bibleLive = null;
  else if (data.bibleLive !== undefined)
    request.bibleLive = parseBibleLive(data.bibleLive) ?? refuse();
  return request;
}

export function parseStepRequest(data: PlainObject): StepPresentRequest {
  const programId = parseProgramId(data.programId);
  const request: StepPresentRequest = {
    programId,
    direction: parseStepDirection(data.direction),
    clientId: parseClientId(data.clientId),
  };
  if (data.fromPhone === true) request.fromPhone = true;
  return request;
}

export function parseDeckLiveRequest(data: PlainObject): { programId: string } {
  return { programId: parseProgramId(data.programId) };
}
