// The one repositories object the pages read and write the library through.
// It holds no state: building it again gives equivalent repositories.
import { setRepositoriesFactory } from '../../core/db/repositories-slot';
import { repositoryContext, type RepositoryOptions } from '../../core/db/repository-context';
import { createSettingsRepository } from '../../core/db/settings-repository';
import { createMediaRepository } from '../../library/media/media-repository';
import { createSlideDeckRepository } from '../../library/slides/slide-deck-repository';
import {
  hostSlideImageWriter,
  slideImageStore,
  type SlideImageWriter,
} from '../../library/slides/slide-image-store';
import { createSongRepository } from '../../library/songs/song-repository';
import { createThemeRepository, listThemeRecords } from '../../library/themes/theme-repository';
import { createPresentRepository } from '../../live/present/present-store';
import type { LiveRepositories } from '../../live/repositories';
import { createProgramsRepository } from '../../programs/repository/programs-repository';

export type { PresentRepository } from '../../live/present/present-repository';

/** Every layer's repositories: what each layer's `useRepositories` reads. */
export type DesktopRepositories = LiveRepositories;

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

// Every page that builds the repositories also gives its server functions
// theirs, made the same way over the page's database handle.
setRepositoriesFactory(() => createDesktopRepositories());
