// The operator window's first script, kept small: it starts the programs list's
// reads, then the rest of the program, which index.html already preloads, so the
// reads travel while that is fetched and compiled.
import './main.css';
import { readProgramsListEarly } from '../programs/list/early-read';

readProgramsListEarly();
void import('./main-app');
