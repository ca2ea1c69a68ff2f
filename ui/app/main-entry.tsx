// The operator window's first script, kept small: it starts the programs list's
// reads, then the rest of the program, which index.html already preloads, so the
// reads travel while that is fetched and compiled.
import './main.css';
import { readProgramsListEarly } from '../programs/list/early-read';
import { prepareClassMerge } from '../core/kit/cn';

readProgramsListEarly();
void import('./main-app');
// The rest of the program comes last from the cache, its libraries the largest
// file; the class merger (small, on its own) builds its tables meanwhile instead
// of in the program's evaluation. Imported from its own module, not the kit's
// index: this script's imports load at the start of every page.
prepareClassMerge();
