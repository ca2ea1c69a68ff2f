// What the run-deck page hands the run deck, and the requests the deck's
// dialogs hand back to it.
import type { BibleLive } from '../../library/bible/bible-live';
import type { ThemeRecord } from '../../library/themes/theme-look';
import type { LookOverride } from '../../library/look-override/look-override';
import type { OwnedProgram } from '../../programs/repository/program-records';
import type { DeckLiveCalls, DeckSong } from '../deck/deck-types';
import type { RunDeckItem } from './run-deck-item';
import type { PhoneClickerLive } from './clicker/use-phone-clicker';
import type { SetlistEditCalls } from './use-setlist-edits';
import type { SongEditCalls } from './use-song-edits';
import type { MediaItem } from '../../library/media/media-repository';
import type { SongRepository, SongSummary } from '../../library/songs/song-repository';

export type { RunDeckItem };

export interface RunLibrary {
  /** Without lyrics: the sheet's lyric search asks the library's index (`songSearch`). */
  songs: SongSummary[];
  media: MediaItem[];
}

export interface DesktopLanShare {
  active: boolean;
  pending: boolean;
  error: string | null;
  onToggle: () => void;
}

/** The calls the deck makes beyond the live row; the page passes the real ones. */
export interface RunDeckServices {
  /** The deck's live operations; the phones' steps go through the same ones. */
  live: DeckLiveCalls & PhoneClickerLive;
  /** The program operations behind in-run setlist edits. */
  setlist: SetlistEditCalls;
  /** The song operations behind the new-song, edit-song and edit-slide dialogs. */
  songs: SongEditCalls;
  /** The library the "Add to program" sheet offers. */
  runLibrary(): Promise<RunLibrary>;
  /** The library's song search, which matches lyrics too. */
  songSearch: Pick<SongRepository, 'searchRows'>;
  updateProgramOverride(
    programId: string,
    override: LookOverride,
  ): Promise<{ program: OwnedProgram } | { error: string }>;
  /** Gives a song of the library another theme; answers the song's new cue. */
  updateSongTheme(
    songId: string,
    themeId: string | null,
  ): Promise<{ song: DeckSong } | { error: string }>;
  /** The read-only page's address while the LAN share runs, else null. */
  publicPresentUrl(): Promise<string | null>;
  writeClipboard(text: string): Promise<void>;
  isAudienceOutputOpen(): Promise<boolean>;
  openAudienceOutput(): Promise<void>;
  openConfidenceMonitor(): Promise<void>;
}

export interface RunDeckInputs {
  programId: string;
  title: string;
  items: readonly RunDeckItem[];
  themes: readonly ThemeRecord[];
  lookOverride: LookOverride;
  desktopLanShare: DesktopLanShare;
  onDesktopLanActivity: () => void;
  userId: string;
  userEmail: string;
  services: RunDeckServices;
}

export type LookScope = 'run' | 'songs' | 'song';
export type LookTiming = 'next' | 'now';

export interface LookApplyRequest {
  scope: LookScope;
  timing: LookTiming;
  override: LookOverride;
  /** Scope "song" only: the theme the current song takes. */
  songThemeId?: string | null;
}

export type RunDeckStatus = 'ready' | 'live' | 'blackout' | 'end';

export type RunDeckPanel = 'look' | 'shortcuts' | 'bible' | 'shareClicker' | 'addScripture' | 'add';

/** The Bible mode's hooks into the deck; its screen is built elsewhere. */
export interface RunDeckBibleHooks {
  open: boolean;
  toggle: () => void;
  previewPassage: BibleLive | null;
  setPreviewPassage: (passage: BibleLive | null) => void;
  sendLive: (passage: BibleLive | null) => void;
  stepLive: (direction: 'next' | 'prev') => void;
  clearLive: () => void;
}
