import { useMemo } from 'react';
import { getRepositories } from '../repositories';
import { slideFunctions, type SlideFunctions } from './slide-functions';

/** The slide-deck server functions over the server functions' repositories. */
export function useSlideFunctions(): SlideFunctions {
  return useMemo(() => {
    const repos = getRepositories();
    return slideFunctions({
      slides: repos.slides,
      images: repos.slideImages,
      listThemeRecords: () => repos.listThemeRecords(),
    });
  }, []);
}
