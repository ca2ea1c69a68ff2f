// The output page's follow read: the operator's live functions over the
// page's own database handle, built at the first poll.
import { getDesktopDatabase } from '../core/db';
import { createLiveFunctions } from '../live/operations';
import type { FollowRead } from '../present/pages/output-follow';
import { createDesktopRepositories } from './repositories';

let read: FollowRead | null = null;

export const desktopFollowRead: FollowRead = () => {
  if (read === null) {
    const { getDesktopOutputFollowFn } = createLiveFunctions({
      repositories: createDesktopRepositories(),
      database: getDesktopDatabase,
    });
    read = () => getDesktopOutputFollowFn();
  }
  return read();
};
