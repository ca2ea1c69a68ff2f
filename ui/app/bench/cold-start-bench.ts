// Cold start of the real host to the first frame that shows the programs list, beside
// `chromium --app` of a plain page (see cold-start.ts for how each start is measured);
// prints one table of medians.
//
//   bench/cold_start.sh [rounds]       (default 5)
import { coldStartRounds, row } from './cold-start';

const ROUNDS = Number(process.argv[2] ?? 5);

const runs = await coldStartRounds(ROUNDS);
console.log(
  `\ncold start → programs list drawn, medians of ${ROUNDS} (ms; floor: chromium --app on a plain page)`,
);
console.log(
  '| start | Quarn | floor | ratio | spawn → navigation (Quarn / floor) | navigation → drawn | host: first bridge call |',
);
console.log('|---|---|---|---|---|---|---|');
console.log(row('first (new data folder and profile)', runs.quarnFirst, runs.plainFirst));
console.log(row('later (the same data folder and profile)', runs.quarnLater, runs.plainLater));
