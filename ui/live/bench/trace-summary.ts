// Where a traced run's time went, per second of the trace: how long each thread that draws
// the audience window (its renderer's main, compositor and raster threads, the GPU
// process's display compositor) was busy, and how many frames each of them made.
//
//   npx jiti live/bench/trace-summary.ts /tmp/key.json      (a trace the bench wrote)
import { readFileSync } from 'node:fs';

interface ProfileNode {
  id: number;
  callFrame: { functionName: string; url?: string; lineNumber: number; columnNumber: number };
}

interface TraceEvent {
  ph: string;
  name: string;
  id?: string;
  pid: number;
  tid: number;
  ts: number;
  dur?: number;
  args?: {
    name?: string;
    data?: {
      functionName?: string;
      type?: string;
      startTime?: number;
      cpuProfile?: { nodes?: ProfileNode[]; samples?: number[] };
      timeDeltas?: number[];
    };
  };
}

export interface TraceSummary {
  seconds: number;
  /** Busy milliseconds per second of trace, by "window: thread". */
  busy: Record<string, number>;
  /** Events per second and their mean length, by event name. */
  events: Record<string, { perSecond: number; meanMs: number }>;
  /**
   * Each traced step's road, p50 and max ms: the deck's keydown to the bench's probe
   * seeing the slide in the audience's DOM, from there to the audience's next main
   * frame, and how long the deck's main thread ran in between (key to that frame); and
   * the deck's own work on the step: its keydown's dispatch and its next main frame.
   */
  steps: Record<string, { p50: number; max: number }> | null;
  /**
   * With V8's sampling profiler in the trace: the deck's script functions by the time
   * sampled in them (their own, not their callees') during its keydown dispatches, in ms
   * per key, the largest first.
   */
  deckScript: { name: string; msPerKey: number }[] | null;
}

/** Threads summed under one name: raster workers, and the rest by their own names. */
function threadGroup(name: string): string {
  if (name.startsWith('CompositorTileWorker')) return 'raster workers';
  if (name === 'CrRendererMain') return 'main';
  return name;
}

const SHOWN_THREADS = new Set([
  'main',
  'Compositor',
  'raster workers',
  'VizCompositorThread',
  'CrGpuMain',
  'CrBrowserMain',
]);

// Events worth counting: a display-compositor frame, a renderer's compositor frame and
// main-thread frame, a raster task, the main thread's paint and style/layout.
const COUNTED = [
  'Display::DrawAndSwap',
  'ProxyImpl::ScheduledActionDraw',
  'ProxyMain::BeginMainFrame',
  'RasterTask',
  'Paint',
  'UpdateLayoutTree',
  'Layout',
];

/** Union length of intervals, in the same unit. */
function unionLength(intervals: [number, number][]): number {
  intervals.sort((a, b) => a[0] - b[0]);
  let total = 0;
  let end = -Infinity;
  for (const [from, to] of intervals) {
    if (to <= end) continue;
    total += to - Math.max(from, end);
    end = to;
  }
  return total;
}

export function summariseTrace(path: string): TraceSummary {
  const parsed = JSON.parse(readFileSync(path, 'utf8')) as
    TraceEvent[] | { traceEvents: TraceEvent[] };
  const events = Array.isArray(parsed) ? parsed : parsed.traceEvents;

  const processNames = new Map<number, string>();
  const threadNames = new Map<string, string>();
  const windowOf = new Map<number, string>();
  for (const event of events) {
    if (event.ph === 'M' && event.name === 'process_name')
      processNames.set(event.pid, event.args?.name ?? '');
    if (event.ph === 'M' && event.name === 'thread_name')
      threadNames.set(`${event.pid}:${event.tid}`, event.args?.name ?? '');
  }
  // A renderer is known by the page addresses its events carry (a scheduled frame, a
  // script call): the audience page's name, or the main page's routes.
  for (const event of events) {
    if (processNames.get(event.pid) !== 'Renderer' || windowOf.has(event.pid)) continue;
    if (event.args === undefined) continue;
    const text = JSON.stringify(event.args);
    if (text.includes('output-desktop')) windowOf.set(event.pid, 'audience');
    else if (text.includes('#/app')) windowOf.set(event.pid, 'deck');
  }
  const owner = (pid: number) => {
    const window = windowOf.get(pid);
    if (window !== undefined) return window;
    const process = processNames.get(pid) ?? '';
    if (process.startsWith('GPU')) return 'GPU process';
    if (process === 'Browser') return 'browser';
    return null;
  };

  let first = Infinity;
  let last = -Infinity;
  for (const event of events) {
    if (!(event.ts > 0) || (event.ph !== 'X' && event.ph !== 'B')) continue;
    first = Math.min(first, event.ts);
    last = Math.max(last, event.ts + (event.dur ?? 0));
  }
  const seconds = (last - first) / 1e6;

  const intervals = new Map<string, [number, number][]>();
  const open = new Map<string, number[]>();
  const counted = new Map<string, number[]>();
  for (const event of events) {
    const who = owner(event.pid);
    if (who === null) continue;
    const thread = threadGroup(threadNames.get(`${event.pid}:${event.tid}`) ?? '');
    const key = `${who}: ${thread}`;
    const threadKey = `${event.pid}:${event.tid}`;
    let span: [number, number] | null = null;
    if (event.ph === 'X' && event.dur !== undefined) span = [event.ts, event.ts + event.dur];
    else if (event.ph === 'B') {
      const stack = open.get(threadKey) ?? [];
      stack.push(event.ts);
      open.set(threadKey, stack);
    } else if (event.ph === 'E') {
      const stack = open.get(threadKey) ?? [];
      const from = stack.pop();
      if (from !== undefined) span = [from, event.ts];
    }
    if (span === null) continue;
    if (SHOWN_THREADS.has(thread)) {
      const spans = intervals.get(key) ?? [];
      spans.push(span);
      intervals.set(key, spans);
    }
    if (COUNTED.includes(event.name)) {
      const name = `${who}: ${event.name}`;
      const lengths = counted.get(name) ?? [];
      lengths.push(span[1] - span[0]);
      counted.set(name, lengths);
    }
  }

  const busy: TraceSummary['busy'] = {};
  for (const [key, spans] of [...intervals].sort()) busy[key] = unionLength(spans) / 1000 / seconds;
  const summary: TraceSummary['events'] = {};
  for (const [name, lengths] of [...counted].sort())
    summary[name] = {
      perSecond: lengths.length / seconds,
      meanMs: lengths.reduce((sum, length) => sum + length, 0) / lengths.length / 1000,
    };
  return {
    seconds,
    busy,
    events: summary,
    steps: stepRoads(events, windowOf, threadNames),
    deckScript: deckScript(events, windowOf, threadNames),
  };
}

/** Self time per script function inside the deck's keydown dispatches, from V8's samples. */
function deckScript(
  events: TraceEvent[],
  windowOf: Map<number, string>,
  threadNames: Map<string, string>,
): TraceSummary['deckScript'] {
  const deck = [...windowOf].find(([, window]) => window === 'deck')?.[0];
  if (deck === undefined) return null;
  const keys = events.filter(
    (event) =>
      event.pid === deck &&
      threadNames.get(`${event.pid}:${event.tid}`) === 'CrRendererMain' &&
      event.ph === 'X' &&
      event.name === 'EventDispatch' &&
      event.args?.data?.type === 'keydown',
  );
  // One profile per thread: its start, then chunks of nodes and samples with time steps.
  const profiles = new Map<string, { at: number; samples: [number, number][] }>();
  const nodes = new Map<string, ProfileNode>();
  for (const event of events) {
    if (event.pid !== deck || event.id === undefined) continue;
    const key = `${event.pid}:${event.id}`;
    const data = event.args?.data;
    if (event.name === 'Profile' && data?.startTime !== undefined)
      profiles.set(key, { at: data.startTime, samples: [] });
    if (event.name !== 'ProfileChunk' || data === undefined) continue;
    const profile = profiles.get(key);
    if (profile === undefined) continue;
    for (const node of data.cpuProfile?.nodes ?? []) nodes.set(`${key}:${node.id}`, node);
    const deltas = data.timeDeltas ?? [];
    (data.cpuProfile?.samples ?? []).forEach((id, index) => {
      profile.at += deltas[index] ?? 0;
      profile.samples.push([profile.at, id]);
    });
  }
  const self = new Map<string, number>();
  for (const [key, profile] of profiles)
    profile.samples.forEach(([at, id], index) => {
      const next = profile.samples[index + 1]?.[0];
      if (next === undefined || !keys.some((k) => at >= k.ts && at < k.ts + k.dur!)) return;
      const frame = nodes.get(`${key}:${id}`)?.callFrame;
      if (frame === undefined) return;
      const where = frame.url ? ` ${frame.url.split('/').pop()}:${frame.lineNumber + 1}` : '';
      const name = `${frame.functionName || '(anonymous)'}${where}`;
      self.set(name, (self.get(name) ?? 0) + (next - at) / 1000);
    });
  if (self.size === 0) return null;
  return [...self]
    .map(([name, ms]) => ({ name, msPerKey: ms / keys.length }))
    .sort((a, b) => b.msPerKey - a.msPerKey)
    .slice(0, 30);
}

function percentiles(values: number[]): { p50: number; max: number } {
  const sorted = [...values].sort((a, b) => a - b);
  return { p50: sorted[Math.floor(sorted.length / 2)] ?? NaN, max: sorted.at(-1) ?? NaN };
}

/** The key road step by step, from the deck's keydowns and the audience's probe calls. */
function stepRoads(
  events: TraceEvent[],
  windowOf: Map<number, string>,
  threadNames: Map<string, string>,
): TraceSummary['steps'] {
  const on = (window: string, event: TraceEvent) =>
    windowOf.get(event.pid) === window &&
    threadNames.get(`${event.pid}:${event.tid}`) === 'CrRendererMain' &&
    event.ph === 'X' &&
    event.dur !== undefined;
  const byTime = (list: TraceEvent[]) => list.sort((a, b) => a.ts - b.ts);
  const keys = byTime(
    events.filter(
      (event) =>
        on('deck', event) && event.name === 'EventDispatch' && event.args?.data?.type === 'keydown',
    ),
  );
  const seen = byTime(
    events.filter(
      (event) =>
        on('audience', event) &&
        event.name === 'FunctionCall' &&
        event.args?.data?.functionName === 'MutationObserver.observe.subtree',
    ),
  );
  const frames = byTime(
    events.filter((event) => on('audience', event) && event.name === 'ProxyMain::BeginMainFrame'),
  );
  const deckMain = events.filter(
    (event) => on('deck', event) && event.name === 'ThreadControllerImpl::RunTask',
  );
  const deckFrames = byTime(
    events.filter((event) => on('deck', event) && event.name === 'ProxyMain::BeginMainFrame'),
  );
  const toDom: number[] = [];
  const toFrame: number[] = [];
  const deckBusy: number[] = [];
  const keyTask: number[] = [];
  const deckFrame: number[] = [];
  for (const key of keys) {
    const dom = seen.find((event) => event.ts > key.ts);
    const frame = dom && frames.find((event) => event.ts > dom.ts);
    if (dom === undefined || frame === undefined) continue;
    toDom.push((dom.ts - key.ts) / 1000);
    toFrame.push((frame.ts - dom.ts) / 1000);
    // The deck's own work on the step: the key's dispatch (React renders and commits the
    // step inside it, effects included), then the deck's next frame (style, layout, paint).
    keyTask.push(key.dur! / 1000);
    const ownFrame = deckFrames.find((event) => event.ts > key.ts);
    if (ownFrame !== undefined) deckFrame.push(ownFrame.dur! / 1000);
    const spans: [number, number][] = deckMain
      .map(
        (task) =>
          [Math.max(task.ts, key.ts), Math.min(task.ts + task.dur!, frame.ts)] as [number, number],
      )
      .filter(([from, to]) => to > from);
    deckBusy.push(unionLength(spans) / 1000);
  }
  if (toDom.length === 0) return null;
  return {
    'key → audience DOM': percentiles(toDom),
    'audience DOM → its next main frame': percentiles(toFrame),
    'deck main thread busy, key → that frame': percentiles(deckBusy),
    "deck's keydown dispatch (its render of the step)": percentiles(keyTask),
    "deck's next main frame after the key": percentiles(deckFrame),
  };
}

export function printTraceSummary(summary: TraceSummary): string {
  const lines = [
    `trace of ${summary.seconds.toFixed(1)} s`,
    '| thread | busy ms per s |',
    '|---|---|',
    ...Object.entries(summary.busy).map(([key, ms]) => `| ${key} | ${ms.toFixed(1)} |`),
    '',
    '| event | per s | mean ms |',
    '|---|---|---|',
    ...Object.entries(summary.events).map(
      ([name, { perSecond, meanMs }]) =>
        `| ${name} | ${perSecond.toFixed(1)} | ${meanMs.toFixed(2)} |`,
    ),
  ];
  if (summary.steps !== null)
    lines.push(
      '',
      '| step road | p50 ms | max ms |',
      '|---|---|---|',
      ...Object.entries(summary.steps).map(
        ([name, { p50, max }]) => `| ${name} | ${p50.toFixed(1)} | ${max.toFixed(1)} |`,
      ),
    );
  if (summary.deckScript !== null)
    lines.push(
      '',
      "| the deck's script in its key dispatches, own time | ms per key |",
      '|---|---|',
      ...summary.deckScript.map(({ name, msPerKey }) => `| ${name} | ${msPerKey.toFixed(2)} |`),
    );
  return lines.join('\n');
}

if (process.argv[1]?.endsWith('trace-summary.ts') && process.argv[2] !== undefined)
  console.log(printTraceSummary(summariseTrace(process.argv[2])));
