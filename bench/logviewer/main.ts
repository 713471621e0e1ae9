// Log viewer benchmark: decoding, filtering and series building of a 250 000-row
// log against straightforward peers in the same run, and the memory a decoded
// log holds. Run through bench/logviewer/run (bundles this file, runs node with --expose-gc).
import { buildChartSpecs, type ChartSpec } from '../../ui/logviewer/chartSpecs';
import { ChartWindow } from '../../ui/logviewer/chartWindow';
import { KalmanFilter } from '../../ui/logviewer/kalman';
import { decodeLog } from '../../ui/logviewer/logRecord';
import { buildLogSeries, type LogSeries } from '../../ui/logviewer/logSeries';
import { flightRecord } from './flightRecord';
import { peerDecode, peerExtremes, peerSeries } from './peer';

declare const gc: () => void;

const args = new Map(process.argv.slice(2).map((a) => a.replace(/^--/, '').split('=') as [string, string]));
const rowCount = Number(args.get('rows') ?? 250_000);
const rounds = Number(args.get('rounds') ?? 9);
const growthSteps = Number(args.get('steps') ?? 60);
// Only the cases whose title holds this text, e.g. --only=chart.
const only = args.get('only');

function collect(): void {
  gc();
  gc();
}

function memory(): number {
  collect();
  const m = process.memoryUsage();
  return m.heapUsed + m.arrayBuffers;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// Ours and the peer in alternating turns, each after a collection, so that load
// changes and garbage left by one side touch both alike.
function compare(title: string, ours: () => unknown, peer: () => unknown): void {
  if (only !== undefined && !title.includes(only)) return;
  const times = { ours: [] as number[], peer: [] as number[] };
  for (let i = 0; i < rounds; i++) {
    for (const [side, run] of [['ours', ours], ['peer', peer]] as const) {
      collect();
      const start = performance.now();
      run();
      times[side].push(performance.now() - start);
    }
  }
  const o = median(times.ours);
  const p = median(times.peer);
  const best = Math.min(...times.peer) / Math.min(...times.ours);
  console.log(`${title.padEnd(48)} ${o.toFixed(1).padStart(15)} ${p.toFixed(1).padStart(8)} ${(p / o).toFixed(2).padStart(10)}   ${best.toFixed(2).padStart(15)}`);
}

const text = flightRecord(rowCount);
const recordBytes = text.length;
const filter = new KalmanFilter();

// Ours must agree with the peer before any figure counts.
function checkAgainstPeer(): void {
  const log = decodeLog(text);
  const peer = peerDecode(text);
  if (log.rows.length !== peer.rows.length || log.rows.length !== rowCount) throw new Error('ours and the peer found different rows');
  const ours = buildLogSeries(log, { filter });
  const theirs = peerSeries(peer.rows, filter);
  for (const key of ['time', 'pressure', 'accelX', 'gyroZ', 'voltage', 'magnitude', 'altitude'] as const) {
    const a = ours[key];
    const b = theirs[key] as number[];
    for (let i = 0; i < a.length; i++) if (!Object.is(a[i], b[i])) throw new Error(`${key}[${i}] differs from the peer`);
  }
}
checkAgainstPeer();

console.log(`Log viewer modules: ${rowCount} rows, ${(recordBytes / 1e6).toFixed(1)} MB of record text, ${rounds} turns per side`);
console.log(`${'case'.padEnd(48)} ${'median ms: ours'.padStart(15)} ${'peer'.padStart(8)} ${'peer/ours'.padStart(10)}   ${'best: peer/ours'.padStart(15)}`);
// Each case keeps alive only its own inputs, so that a collection during one
// side's turn does not walk the other side's results.
compare('decode (ours: lines made on first read)', () => decodeLog(text), () => peerDecode(text));
compare('decode, lines made too', () => decodeLog(text).lines.length, () => peerDecode(text));
{
  const log = decodeLog(text);
  const converted = [1, 2, 3, 4, 5, 6, 7, 9, 10].map((k) => log.numbers[k].map((v) => v / 100));
  const convertedLists = converted.map((values) => Array.from(values));
  compare('nine filter runs: typed vs filterAll lists', () => converted.forEach((values) => filter.filterSeries(values)), () => convertedLists.forEach((values) => filter.filterAll(values)));
}
{
  const log = decodeLog(text);
  const rows = peerDecode(text).rows;
  compare('series, smoothed: decoded log vs row objects', () => buildLogSeries(log, { filter }), () => peerSeries(rows, filter));
}
{
  const charts = buildChartSpecs(buildLogSeries(decodeLog(text), { filter }));
  compare(
    'six chart windows vs one pass for extremes',
    () => charts.map((chart) => new ChartWindow(chart.time, chart.series.map((one) => one.values))),
    () => charts.map((chart) => chart.series.map((one) => peerExtremes(one.values))),
  );
}
{
  // A log that arrives in steps, its charts drawn from the rows so far at each: views of the owner's
  // buffers, either made for the whole log at once (its size known) or doubled as the rows come.
  const series = buildLogSeries(decodeLog(text), { filter });
  const keys = Object.keys(series).filter((key) => key !== 'domain') as Exclude<keyof LogSeries, 'domain'>[];
  const cuts = Array.from({ length: growthSteps }, (_, i) => Math.round(((i + 1) * rowCount) / growthSteps));
  const viewsOf = (buffers: LogSeries, count: number): LogSeries => {
    const views = { ...buffers, domain: [buffers.time[0], buffers.time[count - 1]] as [number, number] };
    for (const key of keys) views[key] = buffers[key].subarray(0, count);
    return views;
  };
  const reserved = cuts.map((count) => viewsOf(series, count));
  let capacity = 0;
  let buffers = series;
  const doubled = cuts.map((count) => {
    if (count > capacity) {
      capacity = Math.max(count, 2 * capacity);
      buffers = { ...series };
      for (const key of keys) (buffers[key] = new Float64Array(capacity)).set(series[key].subarray(0, Math.min(capacity, rowCount)));
    }
    return viewsOf(buffers, count);
  });
  const columnsOf = (chart: ChartSpec) => chart.series.map((one) => one.values);
  const grown = (steps: LogSeries[]) => {
    const token = {};
    let windows: ChartWindow[] = [];
    for (const step of steps) {
      const charts = buildChartSpecs(step, token);
      if (windows.length === 0) windows = charts.map((chart) => new ChartWindow(chart.time, columnsOf(chart)));
      else charts.forEach((chart, i) => windows[i].extend(chart.time, columnsOf(chart)));
    }
    return windows;
  };
  const builtOnce = () => buildChartSpecs(series).map((chart) => new ChartWindow(chart.time, columnsOf(chart)));
  const rebuilt = () => reserved.map((step) => buildChartSpecs(step).map((chart) => new ChartWindow(chart.time, columnsOf(chart))));
  // Grown or built at once, the whole log's windows draw the same.
  const once = builtOnce();
  for (const windows of [grown(reserved), grown(doubled)])
    for (let i = 0; i < windows.length; i++)
      for (const pixels of [300, 1000, 3000])
        if (JSON.stringify(windows[i].data(-1, 1e9, pixels)) !== JSON.stringify(once[i].data(-1, 1e9, pixels)))
          throw new Error('a grown chart window draws otherwise than one built at once');
  compare(`charts grown in ${growthSteps} steps vs built once`, () => grown(reserved), builtOnce);
  compare(`charts grown, buffers doubling, vs built once`, () => grown(doubled), builtOnce);
  compare(`charts grown vs built anew at each step`, () => grown(reserved), rebuilt);
}
compare('decode + smoothed series, end to end', () => buildLogSeries(decodeLog(text), { filter }), () => peerSeries(peerDecode(text).rows, filter));

// Memory: what the text and what it decodes to hold after a collection
// (V8 heap plus array buffers, in node; a stand-in for the page's heap).
let keep: unknown;
function held(build: () => unknown): number {
  keep = undefined;
  const before = memory();
  const kept = build();
  const after = memory();
  if (kept === undefined) throw new Error('nothing kept');
  return after - before;
}
const ourLog = held(() => (keep = decodeLog(text)));
const ourSmoothed = held(() => {
  const decoded = decodeLog(text);
  keep = [decoded, buildLogSeries(decoded, { filter })];
  return keep;
});
const ourLoad = held(() => {
  const decoded = decodeLog(text);
  keep = [decoded, buildLogSeries(decoded, { filter }), buildLogSeries(decoded, { smoothed: false })];
  return keep;
});
const peerLog = held(() => (keep = peerDecode(text)));
const peerLoad = held(() => {
  const decoded = peerDecode(text);
  keep = [decoded, peerSeries(decoded.rows, filter)];
  return keep;
});
keep = undefined;
const ratio = (bytes: number) => ((bytes + recordBytes) / recordBytes).toFixed(2);
console.log('');
console.log('memory held after a collection, text included, as a multiple of the record size');
console.log(`${'case'.padEnd(48)} ${'ours'.padStart(9)} ${'peer'.padStart(9)} ${'peer/ours'.padStart(11)}`);
console.log(`${'decoded log'.padEnd(48)} ${ratio(ourLog).padStart(9)} ${ratio(peerLog).padStart(9)} ${((peerLog + recordBytes) / (ourLog + recordBytes)).toFixed(2).padStart(11)}`);
console.log(
  `${'decoded log + smoothed series'.padEnd(48)} ${ratio(ourSmoothed).padStart(9)} ${ratio(peerLoad).padStart(9)} ${((peerLoad + recordBytes) / (ourSmoothed + recordBytes)).toFixed(2).padStart(11)}`,
);
console.log(
  `${'decoded log + series (ours: smoothed and raw)'.padEnd(48)} ${ratio(ourLoad).padStart(9)} ${ratio(peerLoad).padStart(9)} ${((peerLoad + recordBytes) / (ourLoad + recordBytes)).toFixed(2).padStart(11)}`,
);
