// The program server functions through which the builder, the programs list
// and the run deck change and read programs.
import { slideDeckItem } from '../../library/slides/slide-functions';
import type { DesktopDatabase } from '../../core/db';
import {
  parseBackgroundAudio,
  readBackgroundAudio,
  resolveBackgroundAudio,
  type ResolvedBackgroundAudio,
} from '../../library/audio/background-audio';
import type { ProgramRepositories } from '../repositories';
import type { MediaItem } from '../../library/media/media-repository';
import { isPlainObject } from '../../library/themes/look-reader';
import type { ThemeRecord } from '../../library/themes/theme-look';
import { validateLookOverrideNumbers } from '../../library/look-override/override-values';
import {
  PLACEHOLDER_PRESENT_TOKEN,
  PLACEHOLDER_USER_EMAIL,
  PLACEHOLDER_USER_ID,
  PLACEHOLDER_WORKSPACE_ID,
  PROGRAM_ENTRY_LIMIT,
  readRestorableEntry,
  setlistSongCount,
  type OwnedProgram,
  type ProgramItem,
} from '../repository/program-records';
import type { ProgramOverrideWrite } from '../repository/programs-repository';
import type { ClickerTokenStore } from './clicker-token';
import {
  defineNoDataServerFn,
  defineServerFn,
} from '../../library/server-functions/define-server-fn';
import { listDesktopProgramsPacing } from './programs-pacing';
import {
  parseMediaId,
  parseProgramId,
  parseRunDate,
  parseSongId,
  textForm,
} from '../../library/server-functions/validators';

/** The host commands these functions call. */
export type HostInvoke = <T>(cmd: string, args?: Record<string, unknown>) => Promise<T>;

export interface ProgramFunctionDeps {
  repositories: ProgramRepositories;
  database: () => Promise<DesktopDatabase>;
  invoke: HostInvoke;
  clickerTokens: ClickerTokenStore;
}

export type ProgramResult = { program: OwnedProgram } | { error: string };

export interface RunPageItem extends ProgramItem {
  backgroundAudio: ResolvedBackgroundAudio | null;
}

export interface RunPageData {
  program: Omit<OwnedProgram, 'items'> & { items: RunPageItem[] };
  themes: ThemeRecord[];
  members: never[];
  workspace: { id: string; presentToken: string; role: 'owner' };
  user: { id: string; email: string };
}

export interface ProgramClickerInfo {
  token: string;
  enabled: boolean;
  lanBaseUrl?: string;
  lanClickerUrl?: string;
  pairingCode?: string;
}

interface ClickerStatus {
  running?: unknown;
  present_token?: unknown;
  lan_base_url?: unknown;
  lan_url?: unknown;
  pairing_code?: unknown;
}

const PROGRAM_NOT_FOUND = 'Program not found';

function indexOrAbsent(value: unknown): number | undefined {
  return typeof value === 'number' ? value : undefined;
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

function numberOrNull(value: unknown): number | null {
  return typeof value === 'number' ? value : null;
}

/** A tag with a label sets it ("blue" when no colour is given); anything else clears it. */
function readTagData(value: unknown): { label: string; color: string } | null {
  if (!isPlainObject(value) || typeof value.label !== 'string' || value.label === '') return null;
  return { label: value.label, color: typeof value.color === 'string' ? value.color : 'blue' };
}

/** The most library rows a builder asks for before the whole list. */
const SONGS_HEAD_LIMIT = 500;

/** A head size from 1 to the limit, or null for the whole list. */
function songsHeadOf(value: unknown): number | null {
  return typeof value === 'number' && Number.isInteger(value) && value > 0
    ? Math.min(value, SONGS_HEAD_LIMIT)
    : null;
}

function idList(value: unknown): string[] {
  return Array.isArray(value) ? value.slice(0, PROGRAM_ENTRY_LIMIT).map(textForm) : [];
}

function lanFields(status: ClickerStatus | null): Partial<ProgramClickerInfo> {
  if (status === null || status.running !== true) return {};
  const fields: Partial<ProgramClickerInfo> = {};
  if (typeof status.lan_base_url === 'string') fields.lanBaseUrl = status.lan_base_url;
  if (typeof status.lan_url === 'string') fields.lanClickerUrl = status.lan_url;
  if (typeof status.pairing_code === 'string') fields.pairingCode = status.pairing_code;
  return fields;
}

export function createProgramFunctions(deps: ProgramFunctionDeps) {
  const { repositories: repos, invoke } = deps;
  const programs = repos.programs;

  async function programResult(programId: string): Promise<ProgramResult> {
    const program = await programs.getOwned(programId);
    return program === null ? { error: PROGRAM_NOT_FOUND } : { program };
  }

  async function clickerStatus(): Promise<ClickerStatus | null> {
    try {
      const status = await invoke<unknown>('clicker_server_status');
      return isPlainObject(status) ? status : null;
    } catch {
      return null;
    }
  }

  async function deckMediaRecords(): Promise<MediaItem[]> {
    return (await repos.slides.listFull()).map(slideDeckItem);
  }

  /** Whether a media id names a slide deck (the library panel lists both as media). */
  async function isSlideDeck(mediaId: string): Promise<boolean> {
    return (await repos.slides.get(mediaId).catch(() => null)) !== null;
  }

  async function itemAudio(item: ProgramItem): Promise<ResolvedBackgroundAudio | null> {
    if (item.song === null) return null;
    const settings = item.audioOverride ?? readBackgroundAudio(item.song.audio);
    return resolveBackgroundAudio(repos.media, settings);
  }

  return {
    // Light rows: the run deck searches lyrics through the songs' index and reads a
    // song whole only when it is added.
    getRunLibraryFn: defineNoDataServerFn(async () => ({
      songs: await repos.songs.listSummaries(),
      media: await repos.media.list(),
      slides: await repos.slides.list(),
    })),

    addProgramSongFn: defineServerFn({
      refusal: 'Unable to add song',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        songId: parseSongId(data.songId),
        index: indexOrAbsent(data.index),
      }),
      handler: async (data) => ({ program: await programs.addSong(data) }),
    }),

    addProgramMediaFn: defineServerFn({
      refusal: 'Unable to add media',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        mediaId: parseMediaId(data.mediaId),
        index: indexOrAbsent(data.index),
      }),
      handler: async ({ programId, mediaId, index }) => {
        const program = (await isSlideDeck(mediaId))
          ? await programs.addSlideDeck({ programId, slideDeckId: mediaId, index })
          : await programs.addMedia({ programId, mediaId, index });
        return { program };
      },
    }),

    // The builder's "+": the new item only, which the page puts at the end of the
    // setlist it holds, instead of the whole program read again.
    appendProgramSongFn: defineServerFn({
      refusal: 'Unable to add song',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        songId: parseSongId(data.songId),
      }),
      handler: async ({ programId, songId }) => ({
        entry: await programs.appendEntry({ programId, kind: 'song', refId: songId }),
      }),
    }),

    appendProgramMediaFn: defineServerFn({
      refusal: 'Unable to add media',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        mediaId: parseMediaId(data.mediaId),
      }),
      handler: async ({ programId, mediaId }) => ({
        entry: await programs.appendEntry({
          programId,
          kind: (await isSlideDeck(mediaId)) ? 'slides' : 'media',
          refId: mediaId,
        }),
      }),
    }),

    addProgramScriptureFn: (): Promise<never> =>
      Promise.reject(new Error('Scripture entries are not available offline yet.')),

    removeProgramSongFn: defineServerFn({
      refusal: 'Unable to remove entry',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        entryId: textForm(data.entryId),
      }),
      handler: async ({ programId, entryId }) => ({
        program: await programs.removeEntry(programId, entryId),
      }),
    }),

    reorderProgramSongFn: defineServerFn({
      refusal: 'Unable to reorder',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        entryId: textForm(data.entryId),
        index: typeof data.index === 'number' ? data.index : 0,
      }),
      handler: async ({ programId, entryId, index }) => ({
        program: await programs.reorderSong(programId, entryId, index),
      }),
    }),

    updateProgramOverrideFn: defineServerFn({
      refusal: 'Unable to save look',
      validate: (data) => {
        const programId = parseProgramId(data.programId);
        const override: ProgramOverrideWrite = {
          enabled: data.enabled === true,
          themeId: textOrNull(data.themeId),
          fontSize: textOrNull(data.fontSize),
          customFontPx: numberOrNull(data.customFontPx),
          tempoOverride: numberOrNull(data.tempoOverride),
          textCase: textOrNull(data.textCase),
          fontWeight: textOrNull(data.fontWeight),
          fontFamily: textOrNull(data.fontFamily),
        };
        // A tempo of 0 or a lyric size of 5000 would reach timing and the stage.
        validateLookOverrideNumbers(override);
        return { programId, override };
      },
      handler: async ({ programId, override }) => {
        await programs.updateLookOverride(programId, override);
        return programResult(programId);
      },
    }),

    updateProgramScheduleFn: defineServerFn({
      refusal: 'Unable to save program',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        scheduledOn: parseRunDate(data.scheduledOn),
      }),
      handler: async ({ programId, scheduledOn }) => {
        await programs.updateSchedule(programId, scheduledOn);
        return programResult(programId);
      },
    }),

    updateProgramSongAudioFn: defineServerFn({
      refusal: 'Unable to save background audio',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        entryId: textForm(data.entryId),
        // Stored as JSON text even when it reads as no audio: that is the
        // entry's own choice, unlike NULL, which means "the song's own".
        audioJson:
          data.useSongDefault === true
            ? null
            : JSON.stringify(parseBackgroundAudio(data.audioOverride)),
      }),
      handler: async ({ programId, entryId, audioJson }) => {
        await programs.updateEntryAudio(programId, entryId, audioJson);
        return programResult(programId);
      },
    }),

    updateProgramSongTagFn: defineServerFn({
      refusal: 'Unable to save tag',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        entryId: textForm(data.entryId),
        tag: readTagData(data.tag),
      }),
      handler: async ({ programId, entryId, tag }) => {
        await programs.updateEntryTags(programId, [entryId], tag);
        return programResult(programId);
      },
    }),

    updateProgramSongTagsFn: defineServerFn({
      refusal: 'Unable to update tags',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        entryIds: idList(data.entryIds),
        tag: readTagData(data.tag),
      }),
      handler: async ({ programId, entryIds, tag }) => {
        await programs.updateEntryTags(programId, entryIds, tag);
        const program = await programs.getOwned(programId);
        if (program === null) throw new Error(PROGRAM_NOT_FOUND);
        return { program };
      },
    }),

    getProgramBuilderPageFn: defineServerFn({
      refusal: PROGRAM_NOT_FOUND,
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        songsHead: songsHeadOf(data.songsHead),
      }),
      handler: async ({ programId, songsHead }) => {
        // The program first: its reads follow one from another, and behind the
        // library's large answers they would wait for each. The library's reads then
        // go together, so the page takes in each answer while the next is made. The
        // songs go first: their slide-count check must answer before their list is
        // asked, and asked after the others it waited behind the media's answer.
        const program = await programs.getOwned(programId);
        if (program === null) throw new Error(PROGRAM_NOT_FOUND);
        const [songs, themes, decks, media] = await Promise.all([
          songsHead === null
            ? repos.songs.listSummaries().then((list) => ({ list, total: null }))
            : // The panel hides what the setlist holds: read that many more, so
              // the head still fills the panel.
              repos.songs
                .listSummaryHead(songsHead + setlistSongCount(program.items))
                .then((head) => ({
                  list: head.songs,
                  // A head that holds every song is the whole list.
                  total: head.songs.length < head.total ? head.total : null,
                })),
          repos.listThemeRecords(),
          deckMediaRecords(),
          // The panel names the items and adds them by id; their files are resolved when
          // they join the setlist, not once per item of the library here.
          repos.media.listUnresolved(),
        ]);
        return {
          program,
          songs: songs.list,
          // Given only with a head: the songs in the whole list, which the page reads next.
          ...(songs.total === null ? {} : { songTotal: songs.total }),
          themes,
          media: [...media, ...decks],
        };
      },
    }),

    duplicateProgramFn: defineServerFn({
      refusal: 'Unable to duplicate program',
      validate: (data) => ({ programId: parseProgramId(data.programId) }),
      handler: async ({ programId }) => ({
        programId: (await programs.duplicate(programId)).id,
      }),
    }),

    renameProgramFn: defineServerFn({
      refusal: 'Unable to rename program',
      validate: (data) => {
        const programId = parseProgramId(data.programId);
        const title = typeof data.title === 'string' ? data.title.trim() : '';
        if (title.length < 1 || title.length > 200)
          throw new Error('Title must be 1 to 200 characters');
        return { programId, title };
      },
      handler: async ({ programId, title }) => {
        await programs.rename(programId, title);
        return { ok: true as const };
      },
    }),

    removeProgramEntriesFn: defineServerFn({
      refusal: 'Unable to remove entries',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        entryIds: idList(data.entryIds),
      }),
      handler: async ({ programId, entryIds }) => ({
        program: await programs.removeEntries(programId, entryIds),
      }),
    }),

    restoreProgramEntriesFn: defineServerFn({
      refusal: 'Unable to restore entries',
      validate: (data) => ({
        programId: parseProgramId(data.programId),
        entries: Array.isArray(data.entries)
          ? data.entries.slice(0, PROGRAM_ENTRY_LIMIT).map(readRestorableEntry)
          : [],
      }),
      handler: async ({ programId, entries }) => ({
        program: await programs.restoreEntries(programId, entries),
      }),
    }),

    getProgramsPacingFn: defineNoDataServerFn(async () =>
      listDesktopProgramsPacing(await deps.database()),
    ),

    getProgramRunPageFn: defineServerFn({
      refusal: PROGRAM_NOT_FOUND,
      validate: (data) => ({ programId: parseProgramId(data.programId) }),
      handler: async ({ programId }): Promise<RunPageData> => {
        const program = await programs.getOwned(programId);
        if (program === null) throw new Error(PROGRAM_NOT_FOUND);
        const themes = await repos.listThemeRecords();
        const items: RunPageItem[] = [];
        for (const item of program.items)
          items.push({ ...item, backgroundAudio: await itemAudio(item) });
        const status = await clickerStatus();
        const lanToken =
          status?.running === true && typeof status.present_token === 'string'
            ? status.present_token.trim()
            : '';
        return {
          program: { ...program, items },
          themes,
          members: [],
          workspace: {
            id: PLACEHOLDER_WORKSPACE_ID,
            presentToken: lanToken === '' ? PLACEHOLDER_PRESENT_TOKEN : lanToken,
            role: 'owner',
          },
          user: { id: PLACEHOLDER_USER_ID, email: PLACEHOLDER_USER_EMAIL },
        };
      },
    }),

    getProgramClickerFn: defineServerFn({
      refusal: 'Invalid program',
      validate: (data) => ({ programId: parseProgramId(data.programId) }),
      handler: async (): Promise<ProgramClickerInfo> => {
        const token = await deps.clickerTokens.read();
        return { token, enabled: true, ...lanFields(await clickerStatus()) };
      },
    }),

    updateProgramClickerFn: defineServerFn({
      refusal: 'Unable to update clicker',
      validate: (data) => {
        const programId = parseProgramId(data.programId);
        for (const flag of [data.enabled, data.rotate]) {
          if (flag !== undefined && typeof flag !== 'boolean')
            throw new Error('Unable to update clicker');
        }
        return {
          programId,
          enabled: typeof data.enabled === 'boolean' ? data.enabled : true,
          rotate: data.rotate === true,
        };
      },
      handler: async ({ enabled, rotate }): Promise<ProgramClickerInfo> => {
        if (!rotate) return { token: await deps.clickerTokens.read(), enabled };
        const token = crypto.randomUUID().replaceAll('-', '').slice(0, 22);
        await deps.clickerTokens.save(token);
        let status = await clickerStatus();
        if (status?.running === true) {
          try {
            const rotated = await invoke<unknown>('rotate_clicker_code');
            status = isPlainObject(rotated) ? rotated : status;
          } catch {
            // The phone link stays as it was; the stored token is new anyway.
          }
        }
        return { token, enabled, ...lanFields(status) };
      },
    }),
  };
}

export type ProgramFunctions = ReturnType<typeof createProgramFunctions>;
