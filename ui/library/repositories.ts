// The repositories the library's screens read and write through: the part of
// the page's repositories object this layer knows of.
import type { SettingsRepository } from '../core/db/settings-repository';
import { useRepositoriesAs } from '../core/db/repositories-context';
import { getRepositoriesAs } from '../core/db/repositories-slot';
import type { MediaRepository } from './media/media-repository';
import type { SlideDeckRepository } from './slides/slide-deck-repository';
import type { SlideImageStore } from './slides/slide-image-store';
import type { SongRepository } from './songs/song-repository';
import type { ThemeRecord } from './themes/theme-look';
import type { ThemeRepository } from './themes/theme-repository';

export interface LibraryRepositories {
  songs: SongRepository;
  slides: SlideDeckRepository;
  /** Pictures placed on custom slides. */
  slideImages: SlideImageStore;
  settings: SettingsRepository;
  media: MediaRepository;
  themes: ThemeRepository;
  /** Every theme row, deleted ones included, built-ins first then by title. */
  listThemeRecords(): Promise<ThemeRecord[]>;
}

export function useRepositories(): LibraryRepositories {
  return useRepositoriesAs<LibraryRepositories>();
}

/** The server functions' memoised repositories (core/db/repositories-slot.ts). */
export function getRepositories(): LibraryRepositories {
  return getRepositoriesAs<LibraryRepositories>();
}
