import { useMemo } from 'react';
import { useRepositories } from '../repositories';
import { slideFunctions, type SlideFunctions } from './slide-functions';

/** The slide-deck server functions over this window's repositories. */
export function useSlideFunctions(): SlideFunctions {
  const repos = useRepositories();
  return useMemo(
    () =>
      slideFunctions({
        slides: repos.slides,
        images: repos.slideImages,
        listThemeRecords: () => repos.listThemeRecords(),
      }),
    [repos],
  );
}
