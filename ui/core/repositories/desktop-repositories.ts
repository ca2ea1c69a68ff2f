// The one repositories object the pages read and write the library through.
// It holds no state: building it again gives equivalent repositories.
import {
  createProgramsRepository,
  type ProgramsRepository,
} from '../../programs/repository/programs-repository';
import type { ThemeRecord } from '../../library/themes/theme-look';
import { createPresentRepository } from '../../live/present/present-store';
import type { PresentRepository } from '../../live/present/present-repository';
import { repositoryContext, type RepositoryOptions } from './context';
import { createMediaRepository, type MediaRepository } from './media';
import { createSettingsRepository, type SettingsRepository } from './settings';
import { createSlideDeckRepository, type SlideDeckRepository } from './slides';
import { createSongRepository, type SongRepository } from './songs';
import { createThemeRepository, listThemeRecords, type ThemeRepository } from './themes';

export type { PresentRepository } from '../../live/present/present-repository';

export interface DesktopRepositories {
  songs: SongRepository;
  programs: ProgramsRepository;
  slides: SlideDeckRepository;
  settings: SettingsRepository;
  media: MediaRepository;
  themes: ThemeRepository;
  present: PresentRepository;
  /** Every theme row, deleted ones included, built-ins first then by title. */
  listThemeRecords(): Promise<ThemeRecord[]>;
}

export function createDesktopRepositories(options: RepositoryOptions = {}): DesktopRepositories {
  const context = repositoryContext(options);
  const songs = createSongRepository(context);
  const media = createMediaRepository(context);
  return {
    songs,
    programs: createProgramsRepository(context, { songs, media }),
    slides: createSlideDeckRepository(context),
    settings: createSettingsRepository(context),
    media,
    themes: createThemeRepository(context),
    present: createPresentRepository(context.database),
    listThemeRecords: () => listThemeRecords(context),
  };
}
