#!/usr/bin/env node
// The log viewer's page side in the real app against the simulated tag: from
// the reply text to six painted charts (split by step), the redraw of all six
// charts on a cursor move and on a zoom, and the page's JS heap after the load.
// Figures are printed beside a peer measured in the same run: the host's own
// read of the same log, and a straightforward decode (split + Number + one
// object per row) of the same text in the same page. See bench/README.md.
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { startSession } from '../e2e/lib/session.mjs';
import { selectTag } from '../e2e/lib/workspace.mjs';
import { waitFor } from '../e2e/lib/wait.mjs';
import { goInApp, openLog } from '../e2e/lib/logViewer.mjs';
import { processTree } from '../e2e/lib/processes.mjs';
import { buildDir } from '../e2e/lib/paths.mjs';
import { flightRecord } from './flightLog.mjs';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

const { values: options } = parseArgs({
  options: {
    rows: { type: 'string', default: '250000' },
    loads: { type: 'string', default: '3' },
    moves: { type: 'string', default: '200' },
    zooms: { type: 'string', default: '40' },
    selections: { type: 'string', default: '20' },
    // Only the loads and their figures: no redraws, selections or memory.
    'loads-only': { type: 'boolean', default: false },
    // Records a DevTools trace of the zooms into this file, for chrome://tracing or the DevTools' Performance panel.
    trace: { type: 'string' },
    // Records a CPU profile of the zooms into this file (a .cpuprofile for the DevTools).
    profile: { type: 'string' },
    // Records a CPU profile of the first load (request to painted charts) into this file.
    'load-profile': { type: 'string' },
    // Records a DevTools trace of the first load into this file.
    'load-trace': { type: 'string' },
  },
});
const rowCount = Number(options.rows);
const logName = 'bench-flight.csv';

const marksOf = (page) =>
  page.evaluate(() => Object.fromEntries(performance.getEntriesByType('mark').filter((m) => m.name.startsWith('corvane:')).map((m) => [m.name.slice(8), m.startTime])));
const decodedRows = (page) => page.evaluate(() => performance.getEntriesByName('corvane:log-decoded')[0]?.detail?.rows ?? -1);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

const fmt = (ms) => ms.toFixed(1).padStart(8);
const ratioSpread = (values) => `${median(values).toFixed(2).padStart(8)}  (${Math.min(...values).toFixed(2)}–${Math.max(...values).toFixed(2)})`;
const spreadOf = (values) => `${fmt(median(values))}  (${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)})`;

// The /record request for `name`, as the protocol client builds it, and the reply length it brings.
function recordRequest(name) {
  const field = [...Buffer.from(name)].concat(new Array(31 - name.length).fill(0));
  return [0xcd, 0x0c, 31, ...field].map((b) => b.toString(16).padStart(2, '0')).join(' ');
}

// The host's own read of the same log with the app's 100 ms silence window, in the host's code
// without the bridge or the page (write_data_bench --stream: the bytes are counted and dropped).
async function hostOwnRead(port, name, expectBytes) {
  const { stdout } = await run(join(buildDir, 'write_data_bench'),
    ['--port', port, '--timeout', '100', '--data', recordRequest(name), '--reps', '1', '--expect-bytes', String(expectBytes), '--stream'],
    { maxBuffer: 1 << 20 });
  return Number(stdout.trim()) / 1000;
}

// The page's process of this app: the largest process below it. Its resident size also
// counts what the V8 heap figure leaves out, such as typed arrays' memory.
async function rendererOf(appPid) {
  let largest = null;
  let largestSize = -1;
  for (const [pid] of await processTree(appPid)) {
    if (pid === String(appPid)) continue;
    const size = await residentBytes(pid).catch(() => -1);
    if (size > largestSize) [largest, largestSize] = [pid, size];
  }
  return largest;
}

async function residentBytes(pid) {
  if (!pid) return NaN;
  const line = (await readFile(`/proc/${pid}/status`, 'utf8')).split('\n').find((l) => l.startsWith('VmRSS:'));
  return Number(line.match(/(\d+)/)[1]) * 1024;
}

async function heapUsed(client) {
  await client.send('HeapProfiler.collectGarbage');
  const { usedSize } = await client.send('Runtime.getHeapUsage');
  return usedSize;
}

// Times synthetic pointer input on the charts, each until the page's own work
// for it (including the chart library's batched redraw) has run, and until the
// next frame after it has been produced (what the user waits for). `sync` is the
// part spent in the input's own handlers (the charts redraw synchronously there);
// the rest of `work` is the page's scheduling. Returns { sync, work, frame } lists of ms.
// Each call of the page runs a few inputs only, so that a loaded machine stays within
// the DevTools protocol's time limit per call.
async function inChunks(count, run) {
  const all = { sync: [], work: [], frame: [] };
  for (let first = 0; first < count; first += 5) {
    const part = await run(first, Math.min(5, count - first));
    for (const key of Object.keys(all)) all[key].push(...part[key]);
  }
  return all;
}

function timeInput(page, kind, count) {
  return inChunks(count, (first, n) => page.evaluate(
    async (what, first, n) => {
      const overs = [...document.querySelectorAll('.line-chart .u-over')];
      // Measured once: a measurement per event would force a layout the app itself does not ask for.
      const boxes = new Map(overs.map((over) => [over, over.getBoundingClientRect()]));
      const macrotask = () => new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(null);
      });
      // Positions are fractions of the plot `over`; the chart library reads a drag only from real motion.
      const fire = (target, over, type, x, y, detail = 1) => {
        const box = boxes.get(over);
        const init = { bubbles: true, cancelable: true, clientX: box.left + x * box.width, clientY: box.top + y * box.height, button: 0, buttons: type === 'mouseup' ? 0 : 1, detail, movementX: 4, movementY: 0 };
        target.dispatchEvent(new MouseEvent(type, init));
      };
      const afterFrame = () => new Promise((resolve) => requestAnimationFrame(() => macrotask().then(resolve)));
      const times = [];
      const frames = [];
      const syncs = [];
      for (let i = first; i < first + n; i++) {
        const over = overs[i % overs.length];
        await macrotask();
        const start = performance.now();
        if (what === 'cursor') {
          fire(over, over, 'mousemove', ((i * 37) % 97) / 100 + 0.01, 0.5);
        } else {
          const from = ((i * 13) % 60) / 100 + 0.05;
          fire(over, over, 'mousedown', from, 0.5);
          fire(over, over, 'mousemove', from + 0.2, 0.5);
          fire(document, over, 'mouseup', from + 0.2, 0.5);
        }
        syncs.push(performance.now() - start);
        await macrotask();
        times.push(performance.now() - start);
        await afterFrame();
        frames.push(performance.now() - start);
        if (what === 'zoom') {
          await macrotask();
          const start2 = performance.now();
          fire(over, over, 'dblclick', 0.5, 0.5, 2);
          syncs.push(performance.now() - start2);
          await macrotask();
          times.push(performance.now() - start2);
          await afterFrame();
          frames.push(performance.now() - start2);
        }
      }
      return { sync: syncs, work: times, frame: frames };
    },
    kind,
    first,
    n,
  ));
}

// Zooms and resets paced apart as a user's drags are, each timed until all six
// charts are redrawn, including their canvases' raster: reading a pixel of a
// canvas makes the browser finish drawing it there and then, instead of during
// the next frame. Returns a list of ms.
function timePacedRedraw(page, count) {
  return page.evaluate(async (count) => {
    const charts = [...document.querySelectorAll('.line-chart')];
    const overs = charts.map((chart) => chart.querySelector('.u-over'));
    const canvases = charts.map((chart) => chart.querySelector('canvas'));
    const boxes = new Map(overs.map((over) => [over, over.getBoundingClientRect()]));
    const fire = (target, over, type, x, detail = 1) => {
      const box = boxes.get(over);
      const init = { bubbles: true, cancelable: true, clientX: box.left + x * box.width, clientY: box.top + box.height / 2, button: 0, buttons: type === 'mouseup' ? 0 : 1, detail, movementX: 4, movementY: 0 };
      target.dispatchEvent(new MouseEvent(type, init));
    };
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const times = [];
    for (let i = 0; i < 2 * count; i++) {
      const over = overs[i % overs.length];
      await pause(50);
      const start = performance.now();
      if (i % 2 === 0) {
        const from = ((i * 13) % 60) / 100 + 0.05;
        fire(over, over, 'mousedown', from);
        fire(over, over, 'mousemove', from + 0.2);
        fire(document, over, 'mouseup', from + 0.2);
      } else {
        fire(over, over, 'dblclick', 0.5, 2);
      }
      for (const canvas of canvases) canvas.getContext('2d').getImageData(0, 0, 1, 1);
      times.push(performance.now() - start);
    }
    return times;
  }, count);
}

// The peer for a zoom: the chart library alone, six charts of the same size and
// series holding every row of the log (no windowing of ours), zoomed to the same
// ranges with setScale and reset, timed the same way as ours. `lineWidth` is the
// width of its lines in CSS pixels.
async function timePeerZoom(page, record, count, lineWidth) {
  const library = await readFile(new URL('../ui/node_modules/uplot/dist/uPlot.iife.min.js', import.meta.url), 'utf8');
  // Evaluated over the DevTools protocol: the page's own policy allows no inline script.
  await page.evaluate(`${library}\nglobalThis.uPlot = uPlot;`);
  await page.evaluate(
    (text, lineWidth) => {
      const lines = text.split('\n').filter((line) => line !== '');
      const columns = Array.from({ length: 11 }, () => new Float64Array(lines.length));
      lines.forEach((line, i) => line.split(',').forEach((field, c) => (columns[c][i] = Number(field))));
      const time = columns[0].map((t) => t / 1000);
      const groups = [[10], [2, 3, 4], [5, 6, 7], [1], [9], [8]];
      const first = document.querySelector('.line-chart');
      const width = first.clientWidth;
      const plotHeight = first.querySelector('.u-over').clientHeight;
      const host = document.createElement('div');
      host.style.cssText = 'position:fixed;left:0;top:0;z-index:5000;background:#222;';
      document.body.append(host);
      const charts = groups.map(
        (group, k) =>
          new uPlot(
            {
              width,
              height: plotHeight + 50,
              legend: { show: false },
              scales: { x: { time: false } },
              axes: [{}, { size: 80 }],
              series: [{}, ...group.map(() => ({ stroke: 'rgb(69,137,255)', width: lineWidth }))],
            },
            [time, ...group.map((c) => columns[c])],
            host,
          ),
      );
      globalThis.benchPeer = { charts, host, whole: [time[0], time[time.length - 1]] };
    },
    record,
    lineWidth,
  );
  const times = await inChunks(count, (first, n) => page.evaluate(
    async (first, n) => {
      const { charts, whole } = globalThis.benchPeer;
      const macrotask = () => new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(null);
      });
      const afterFrame = () => new Promise((resolve) => requestAnimationFrame(() => macrotask().then(resolve)));
      const span = whole[1] - whole[0];
      const times = [];
      const frames = [];
      const syncs = [];
      const zoomAll = async (min, max) => {
        await macrotask();
        const start = performance.now();
        for (const chart of charts) chart.batch(() => chart.setScale('x', { min, max }));
        syncs.push(performance.now() - start);
        await macrotask();
        times.push(performance.now() - start);
        await afterFrame();
        frames.push(performance.now() - start);
      };
      for (let i = first; i < first + n; i++) {
        const from = ((i * 13) % 60) / 100 + 0.05;
        await zoomAll(whole[0] + from * span, whole[0] + (from + 0.2) * span);
        await zoomAll(whole[0], whole[1]);
      }
      return { sync: syncs, work: times, frame: frames };
    },
    first,
    n,
  ));
  await page.evaluate(() => {
    for (const chart of globalThis.benchPeer.charts) chart.destroy();
    globalThis.benchPeer.host.remove();
    delete globalThis.benchPeer;
  });
  return times;
}

// Shift + drags over a quarter to the whole of the log, each timed from the
// release of the mouse until the Selection panel shows the new range's table
// (work), and until the next frame after that (frame). Returns { work, frame } lists of ms.
function timeSelections(page, count) {
  return inChunks(count, (first, n) => page.evaluate(async (first, n) => {
    const over = document.querySelector('.line-chart .u-over');
    const box = over.getBoundingClientRect();
    const fire = (target, type, x) =>
      target.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX: box.left + x * box.width, clientY: box.top + box.height / 2, button: 0, buttons: type === 'mouseup' ? 0 : 1, shiftKey: true, movementX: 4, movementY: 0 }));
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const macrotask = () => new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
    const heading = () => document.querySelector('.selection__range')?.textContent ?? '';
    const work = [];
    const frame = [];
    for (let i = first; i < first + n; i++) {
      await pause(50);
      const from = (i % 4) * 0.05;
      const to = 1 - (i % 3) * 0.05 - (i % 2) * 0.2;
      const before = heading();
      fire(over, 'mousedown', from);
      fire(over, 'mousemove', (from + to) / 2);
      fire(over, 'mousemove', to);
      const start = performance.now();
      fire(document, 'mouseup', to);
      while (heading() === before) {
        if (performance.now() - start > 5000) throw new Error('no Selection panel 5 s after a Shift + drag');
        await macrotask();
      }
      work.push(performance.now() - start);
      await new Promise((resolve) => requestAnimationFrame(() => resolve()));
      frame.push(performance.now() - start);
    }
    return { sync: [], work, frame };
  }, first, n));
}

// Peers in the same page on the same log: one plain pass taking the mean of every
// series over all rows (the least any look at all the values costs, beside the
// summary), and a straightforward computation of a selection's statistics (n, min
// and max with their times, mean, sample SD, peak to peak, RMS, least-squares slope,
// trapezoidal integral; sums in one pass) over the rows in the middle 80 % of the
// log, for ten series. Returns { pass, stats } lists of ms.
function timePeerAnalysis(page, record, count) {
  return page.evaluate(
    (text, count) => {
      const lines = text.split('\n').filter((line) => line !== '');
      const columns = Array.from({ length: 11 }, () => new Float64Array(lines.length));
      lines.forEach((line, i) => line.split(',').forEach((field, c) => (columns[c][i] = Number(field))));
      const time = columns[0].map((t) => t / 10000);
      const series = columns.slice(1).map((column) => column.map((v) => v / 100));
      const pass = [];
      const stats = [];
      let sink = 0;
      for (let k = 0; k < count; k++) {
        let start = performance.now();
        for (const values of series) {
          let sum = 0;
          for (let i = 0; i < values.length; i++) sum += values[i];
          sink += sum / values.length;
        }
        pass.push(performance.now() - start);
        start = performance.now();
        const t1 = time[0] + 0.1 * (time[time.length - 1] - time[0]);
        const t2 = time[0] + 0.9 * (time[time.length - 1] - time[0]);
        for (const values of series) {
          let n = 0, st = 0, sy = 0, sty = 0, stt = 0, syy = 0, min = Infinity, max = -Infinity, minAt = NaN, maxAt = NaN, area = 0, lastT = NaN, lastY = NaN;
          for (let i = 0; i < values.length; i++) {
            const t = time[i];
            if (t < t1 || t > t2) continue;
            const y = values[i];
            n++; st += t; sy += y; sty += t * y; stt += t * t; syy += y * y;
            if (y < min) { min = y; minAt = t; }
            if (y > max) { max = y; maxAt = t; }
            if (n > 1) area += ((t - lastT) * (y + lastY)) / 2;
            lastT = t; lastY = y;
          }
          const mean = sy / n;
          const sd = Math.sqrt((syy - n * mean * mean) / (n - 1));
          const slope = (sty - (st * sy) / n) / (stt - (st * st) / n);
          sink += mean + sd + slope + area + Math.sqrt(syy / n) + (max - min) + minAt + maxAt;
        }
        stats.push(performance.now() - start);
      }
      globalThis.benchSink = sink;
      return { pass, stats };
    },
    record,
    count,
  );
}

async function main() {
  const record = flightRecord(rowCount);
  const logsDir = await mkdtemp(join(tmpdir(), 'corvane-bench-'));
  await writeFile(join(logsDir, logName), record);
  const session = await startSession({ tagsim: ['--state', '2', '--logs-dir', logsDir, '--packet-gap-ms', '0'] });
  try {
    const page = await session.app.mainPage();
    const client = await page.createCDPSession();
    await selectTag(page);
    await goInApp(page, '/manage/data');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const heapBefore = await heapUsed(client);
    const renderer = await rendererOf(session.app.pid);
    const residentBefore = await residentBytes(renderer);

    // A reply that the host ends early (the line fell silent for the 100 ms timeout,
    // as it may on a loaded machine) is not a measurement of the page: try again.
    const loads = [];
    let attempts = 0;
    for (let run = 0; run < Number(options.loads); ) {
      if (++attempts > Number(options.loads) * 5) throw new Error(`only ${run} complete loads in ${attempts - 1} attempts`);
      if (attempts > 1) {
        // Drop what the tag still had to send of an abandoned reply.
        await session.tag.control('discard');
        await new Promise((resolve) => setTimeout(resolve, 2000));
        await session.tag.control('discard');
      }
      await page.evaluate(() => performance.clearMarks());
      const profiling = options['load-profile'] && loads.length === 0;
      if (profiling) {
        await client.send('Profiler.enable');
        await client.send('Profiler.setSamplingInterval', { interval: 200 });
        await client.send('Profiler.start');
      }
      const tracing = options['load-trace'] && loads.length === 0;
      if (tracing) await page.tracing.start({ path: options['load-trace'], categories: ['devtools.timeline', 'blink.user_timing', 'toplevel'] });
      await openLog(page, logName);
      if (tracing) await page.tracing.stop();
      if (profiling) await writeFile(options['load-profile'], JSON.stringify((await client.send('Profiler.stop')).profile));
      const painted = await waitFor(async () => {
        const m = await marksOf(page);
        return m['log-painted'] !== undefined && m['log-summarized'] !== undefined;
      }, { timeout: 60000, what: 'the painted charts and the summary' }).catch(() => false);
      const rowsSeen = await decodedRows(page);
      if (!painted || rowsSeen !== rowCount) {
        console.error(`load ${attempts}: ${rowsSeen} of ${rowCount} rows arrived; trying again`);
        continue;
      }
      const m = await marksOf(page);
      // The tag's last byte and the painted frame on one clock: the wall clock of both processes.
      // The end of the log's reply, not of a battery poll that may have come after it.
      const lastSent = Number((await session.tag.control(`last-sent ${Math.ceil(record.length / 61) * 64}`)).slice(3));
      const paintedAt = await page.evaluate((painted) => performance.timeOrigin + painted, m['log-painted']);
      // The peer, alternating with our loads: the host reads the same log on its own.
      let peerRead = NaN;
      for (let tries = 0; tries < 3 && !(peerRead > 0); tries++) {
        peerRead = await hostOwnRead(session.tag.path, logName, Math.ceil(record.length / 61) * 64).catch((error) => {
          console.error(`host's own read failed, trying again: ${error.message.split('\n')[0]}`);
          return NaN;
        });
      }
      run++;
      loads.push({
        lastByteToCharts: paintedAt - lastSent,
        lastByteToCallEnd: (await page.evaluate((end) => performance.timeOrigin + end, m['reply-received'])) - lastSent,
        call: m['reply-received'] - m['log-requested'],
        peerRead,
        lastArrivingPaint: (m['log-arriving-painted'] ?? NaN) - m['log-requested'],
        decode: m['log-decoded'] - m['reply-joined'],
        convert: m['log-raw-series'] - m['log-decoded'],
        filter: m['log-series'] - m['log-raw-series'],
        chartBuild: m['log-charts-built'] - m['log-series'],
        firstPaint: m['log-painted'] - m['log-charts-built'],
        total: m['log-painted'] - m['reply-received'],
        summaryPost: m['log-summary-started'] - m['log-summary-requested'],
        summaryAfterPaint: m['log-summarized'] - m['log-painted'],
        lastByteToSummary: (await page.evaluate((shown) => performance.timeOrigin + shown, m['log-summarized'])) - lastSent,
      });
    }
    console.log('the log while it arrives (per load; median and spread over the loads)');
    console.log("  steps after the call, in ms from the step before; a negative one was done before the call's end (the rows are decoded while they arrive)");
    for (const [i, load] of loads.entries()) {
      console.log(`          after the call: decode ${fmt(load.decode)} convert ${fmt(load.convert)} filter ${fmt(load.filter)} charts built ${fmt(load.chartBuild)} painted ${fmt(load.firstPaint)}; call end after the last byte ${fmt(load.lastByteToCallEnd)}`);
      console.log(`  load ${i + 1}: last byte to six painted charts ${fmt(load.lastByteToCharts)}   whole call ${fmt(load.call)}   host's own read ${fmt(load.peerRead)}   ratio ${(load.call / load.peerRead).toFixed(2)}   last rows painted before the end ${fmt(load.lastArrivingPaint)}`);
    }
    const column = (key) => loads.map((load) => load[key]);
    console.log(`  last byte of the tag to six painted charts (goal 400 ms, 100 ms silence included)  ${spreadOf(column('lastByteToCharts'))}`);
    console.log(`  whole call, request to the last of the reply in the page                          ${spreadOf(column('call'))}`);
    console.log(`  peer: the host's own read of the same log (100 ms silence window)                   ${spreadOf(column('peerRead'))}`);
    console.log(`  ratio whole call / host's own read (goal 1.5)                                      ${ratioSpread(loads.map((load) => load.call / load.peerRead))}`);
    console.log(`  request to the last painted rows before the whole log                            ${spreadOf(column('lastArrivingPaint'))}`);
    if (options['loads-only']) return;
    const heapAfter = await heapUsed(client);
    const residentAfter = await residentBytes(renderer);

    const naive = await page.evaluate((text) => {
      const start = performance.now();
      const rows = [];
      for (const line of text.split('\n')) {
        const fields = line.split(',');
        if (fields.length !== 11 || fields.some((field) => field === '')) continue;
        const [t, p, ax, ay, az, gx, gy, gz, v, mag, alt] = fields.map(Number);
        rows.push({ t, p, ax, ay, az, gx, gy, gz, v, mag, alt });
      }
      return { ms: performance.now() - start, rows: rows.length };
    }, record);

    const cursor = await timeInput(page, 'cursor', Number(options.moves));
    if (options.trace) await page.tracing.start({ path: options.trace, categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
    if (options.profile) {
      await client.send('Profiler.enable');
      await client.send('Profiler.setSamplingInterval', { interval: 100 });
      await client.send('Profiler.start');
    }
    const zoom = await timeInput(page, 'zoom', Number(options.zooms));
    if (options.trace) await page.tracing.stop();
    const paced = await timePacedRedraw(page, Number(options.zooms));
    if (options.profile) await writeFile(options.profile, JSON.stringify((await client.send('Profiler.stop')).profile));
    // The peer once with our charts' one-pixel lines, once with the 1.5-pixel lines they had before.
    const peerZoom = await timePeerZoom(page, record, Number(options.zooms), 1);
    const peerZoomWide = await timePeerZoom(page, record, Number(options.zooms), 1.5);

    const selections = await timeSelections(page, Number(options.selections));
    const peers = await timePeerAnalysis(page, record, Number(options.selections));

    // The reply is streamed, so the steps left after the call's end are what the page had not done yet
    // (a negative one was done before the end); the whole call is the first line of the loads above.
    const steps = ['decode', 'convert', 'filter', 'chartBuild', 'firstPaint', 'total'];
    console.log(`log: ${rowCount} rows, ${(record.length / 1e6).toFixed(1)} MB of record text; ${loads.length} complete loads of ${attempts} (median ms after the call's end)`);
    for (const step of steps) console.log(`  ${step.padEnd(12)}${fmt(median(loads.map((load) => load[step])))}`);
    console.log(`peer: straightforward decode of the same text in the same page: ${fmt(naive.ms)} ms (${naive.rows} rows), against the last byte to painted charts above`);
    const spread = (times) => `p50 ${fmt(median(times))} p95 ${fmt(percentile(times, 95))}`;
    console.log('redraw of all six charts, ms (sync: in the input handlers; work: until the page is idle again; frame: until the next frame after it)');
    const row = (name, times) => console.log(`  ${name.padEnd(28)} sync ${spread(times.sync)}   work ${spread(times.work)}   frame ${spread(times.frame)}`);
    row('cursor', cursor);
    row('zoom and reset', zoom);
    row('peer: bare uPlot, every row', peerZoom);
    row('  the same, 1.5 px lines', peerZoomWide);
    console.log(`  zoom and reset, paced 50 ms apart, until all six charts' canvases are drawn: ${spread(paced)}`);
    console.log(`  p95 / 16.7 ms frame: cursor ${(percentile(cursor.work, 95) / 16.7).toFixed(2)}, zoom ${(percentile(zoom.work, 95) / 16.7).toFixed(2)}, zoom paced ${(percentile(paced, 95) / 16.7).toFixed(2)}`);
    console.log(
      `  zoom / peer zoom: sync p50 ${(median(zoom.sync) / median(peerZoom.sync)).toFixed(2)} p95 ${(percentile(zoom.sync, 95) / percentile(peerZoom.sync, 95)).toFixed(2)}; work p50 ${(median(zoom.work) / median(peerZoom.work)).toFixed(2)} p95 ${(percentile(zoom.work, 95) / percentile(peerZoom.work, 95)).toFixed(2)}; ` +
        `frame p50 ${(median(zoom.frame) / median(peerZoom.frame)).toFixed(2)} p95 ${(percentile(zoom.frame, 95) / percentile(peerZoom.frame, 95)).toFixed(2)}`,
    );
    console.log(
      `  zoom / peer zoom with 1.5 px lines: work p50 ${(median(zoom.work) / median(peerZoomWide.work)).toFixed(2)} p95 ${(percentile(zoom.work, 95) / percentile(peerZoomWide.work, 95)).toFixed(2)}; ` +
        `frame p50 ${(median(zoom.frame) / median(peerZoomWide.frame)).toFixed(2)} p95 ${(percentile(zoom.frame, 95) / percentile(peerZoomWide.frame, 95)).toFixed(2)}`,
    );
    console.log('flight summary and selection statistics, ms');
    console.log(`  summary: handing the log's columns to its worker takes ${fmt(median(loads.map((load) => load.summaryPost)))} of the page's thread (its whole part of the load)`);
    console.log(`  summary shown, after the charts were painted (negative: before)   ${fmt(median(loads.map((load) => load.summaryAfterPaint)))}`);
    console.log(`  summary shown, after the log's last byte left the tag                ${fmt(median(loads.map((load) => load.lastByteToSummary)))}`);
    console.log(`  peer: one plain pass, the mean of every series over all rows   ${spread(peers.pass)}`);
    console.log(`  selection: mouse released to its table in the page   ${spread(selections.work)}   to the next frame ${spread(selections.frame)}`);
    console.log(`  peer: straightforward statistics of the same rows, ten series   ${spread(peers.stats)}`);
    console.log(`  handing to the worker / plain pass ${(median(loads.map((load) => load.summaryPost)) / median(peers.pass)).toFixed(2)}; selection table / straightforward statistics ${(median(selections.work) / median(peers.stats)).toFixed(2)}`);
    console.log(`JS heap after the load (after GC): ${(heapAfter / 1e6).toFixed(1)} MB, before: ${(heapBefore / 1e6).toFixed(1)} MB`);
    console.log(`  heap after / record size ${(heapAfter / record.length).toFixed(2)}; growth / record size ${((heapAfter - heapBefore) / record.length).toFixed(2)}`);
    console.log(`renderer resident size (V8 heap plus typed arrays and the rest): ${(residentAfter / 1e6).toFixed(1)} MB after, ${(residentBefore / 1e6).toFixed(1)} MB before`);
    console.log(`  resident growth / record size ${((residentAfter - residentBefore) / record.length).toFixed(2)}`);
  } finally {
    await session.stop();
    await rm(logsDir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
