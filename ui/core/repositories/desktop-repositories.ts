// The one repositories object the pages read and write the library through.
// It holds no state: building it again gives equivalent repositories.
import {
  createProgramsRepository,
  type ProgramsRepository,
} from '../../programs/repository/programs-repository';
import type { ThemeRecord } from '../../library/themes/theme-look';
import { createPresentRepository } from '../../live/present/present-store';
import type { PresentRepository } from '../../live/present/present-repository';
import {
  hostSlideImageWriter,
  slideImageStore,
  type SlideImageStore,
  type SlideImageWriter,
} from '../../library/slides/slide-image-store';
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
  /** Pictures placed on custom slides. */
  slideImages: SlideImageStore;
  /** Every theme row, deleted ones included, built-ins first then by title. */
  listThemeRecords(): Promise<ThemeRecord[]>;
}

export function createDesktopRepositories(
  options: RepositoryOptions & { writeSlideImage?: SlideImageWriter } = {},
): DesktopRepositories {
  const context = repositoryContext(options);
  const songs = createSongRepository(context);
  const media = createMediaRepository(context);
  const slideImages = slideImageStore(context, options.writeSlideImage ?? hostSlideImageWriter);
  return {
    songs,
    programs: createProgramsRepository(context, {
      songs,
      media,
      slideImageSrc: (path) => slideImages.src(path),
    }),
    slides: createSlideDeckRepository(context),
    settings: createSettingsRepository(context),
    media,
    themes: createThemeRepository(context),
    present: createPresentRepository(context.database),
    slideImages,
    listThemeRecords: () => listThemeRecords(context),
  };
}
