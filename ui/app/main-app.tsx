import { AppRoot } from './boot';
import { mountPage } from '../core/mount';
import { loadProgramsListFirst } from '../programs/list/first-load';
import { openSidebarStorage, startAppRouter } from './routing';
import { prepareClassMerge } from '../core/kit';

// The programs list's first answers are usually in already, or due within some tens of
// milliseconds: the page mounts once they are, so React renders and lays out the shell
// with the list in one pass (rendering first would also hold the answers' messages
// behind that long task). A slow answer is not waited for past this.
const FIRST_LIST_WAIT_MS = 400;

// The router matches the window's address while the answers travel, so the first render
// draws the shell and the list, not an empty router that matches once mounted and then
// renders everything again. The class merger's tables are built meanwhile too, and the
// page's storage, which the shell reads as it mounts, is opened.
const { router, matched } = startAppRouter();
prepareClassMerge();
openSidebarStorage();

void Promise.race([
  Promise.all([loadProgramsListFirst(), matched]),
  new Promise((done) => setTimeout(done, FIRST_LIST_WAIT_MS)),
]).then(() => mountPage(<AppRoot router={router} />));
