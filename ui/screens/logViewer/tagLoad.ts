// Loading the log from the tag: the rows are decoded, converted and smoothed while the log
// arrives, and charted as they come; when the last piece is in, only its rows are left to do.
import { errorText } from '../../host/errorText';
import { marks, markStep } from '../../host/instrumentation';
import { withBatteryPaused } from '../../workspace/batteryGate';
import { buildChartSpecs } from '../../logviewer/chartSpecs';
import { GrowingSeries } from '../../logviewer/growingSeries';
import { incompleteText, logArrival, wholeLines } from '../../logviewer/logArrival';
import { buildLogSeries, smoothLogSeries } from '../../logviewer/logSeries';
import { readableRows, skippedText } from '../../logviewer/readableRows';
import { RedrawPace } from '../../logviewer/redrawPace';
import { RowStream } from '../../logviewer/rowStream';
import { loadWaitMs, recordOf } from './tagRecord';
import type { ViewerCore } from './viewerCore';

const progressGapMs = 1000;

// `expectedSize`: the log's size as listed, when known: how much is still to come, and whether all of it came.
export async function loadFromTag(core: ViewerCore, expectedSize: bigint | null): Promise<void> {
  core.update({ loading: true, received: null });
  const { api, gate, wait, showError } = core.deps;
  const visit = core.visit;
  const rows = new RowStream();
  const series = new GrowingSeries(core.filter);
  // The arriving charts and the final ones are one growing log: the charts extend what they built.
  const grows = {};
  const pace = new RedrawPace();
  let arrivedBytes: number | null = null;
  let progressShownAt = -Infinity;
  let charted = false;
  try {
    const result = await withBatteryPaused({ waitMs: loadWaitMs, gate, wait }, async () => {
      if (!visit.current) return null;
      markStep(marks.logRequested);
      return api.call('/record', 'get', { filename: core.fileName }, '', undefined, {
        // Once rows are drawn, the received size changes with the redraws, and on its own only when
        // none came for a while: every change on screen costs a frame, and frames are what a log
        // arriving fast competes with.
        onProgress: (received) => {
          arrivedBytes = received;
          const now = performance.now();
          if (series.rows > 0 && now - progressShownAt < progressGapMs) return;
          progressShownAt = now;
          core.update({ received });
        },
        onText: (piece, bytes) => {
          rows.push(piece, bytes);
          if (series.rows === 0 && rows.rows > 0) {
            const expected = expectedRows(expectedSize, rows);
            rows.reserve(expected);
            series.reserve(expected);
          }
          series.append(rows.numbersSoFar(), rows.rows);
          if (pace.due() && visit.current) {
            pace.run(() => drawArriving(core, series, grows, arrivedBytes));
            progressShownAt = performance.now();
          }
        },
        signal: visit.signal,
      });
    });
    if (result === null || !visit.current) return;
    if (!result.success) {
      showError('Failed to get data');
      return;
    }
    const text = recordOf(result);
    const arrival = logArrival(text, expectedSize);
    // A reply that came whole, not in pieces, is decoded now.
    if (rows.length === 0) rows.push(text);
    const log = rows.finish(arrival.whole ? text : wholeLines(text));
    core.log = log;
    markStep(marks.logDecoded, { rows: log.rows.length });
    const readable = readableRows(log);
    core.readableRows = readable;
    core.update({ rowCount: log.rows.length, incomplete: arrival.whole ? null : incompleteText(arrival), skipped: skippedText(readable) });
    // From the values as recorded: the summary does not change with the Raw/Smoothed switch.
    let raw;
    if (readable.numbers === log.numbers) {
      series.append(log.numbers, log.rows.length);
      raw = series.rawSeries();
      core.seriesByMode.set(false, raw);
      if (series.smoothable) core.seriesByMode.set(true, series.smoothedSeries());
    } else {
      // Rows that are not all numbers are left out: the series are made anew of the others, and
      // the charts drawn while the log arrived (with those rows) are not extended.
      raw = buildLogSeries(readable, { smoothed: false });
      core.seriesByMode.set(false, raw);
      core.seriesByMode.set(true, smoothLogSeries(raw, core.filter));
    }
    markStep(marks.logRawSeries);
    // Every series is built from the raw values from now on: the log's number columns go to the summary.
    core.summaryDone = core.showSummary(readable.numbers, raw);
    core.update({ charts: core.chartsFor(true, readable.numbers === log.numbers ? grows : undefined), smoothed: true });
    charted = true;
  } catch (error) {
    if (visit.current) showError(errorText(error));
  } finally {
    // The rows drawn while a load that then failed arrived are not shown as if they were the log.
    core.update({ loading: false, received: null, ...(charted ? {} : { charts: [], smoothed: true }) });
  }
}

// Rows to make room for: the listed size at the length of the rows so far, and a little more.
function expectedRows(expectedSize: bigint | null, rows: RowStream): number {
  if (expectedSize === null || rows.length === 0) return 0;
  return Math.ceil((Number(expectedSize) / rows.length) * rows.rows * 1.02) + 16;
}

// The rows that have arrived, drawn while the rest comes: smoothed as they will stay, or raw
// where a value cannot be smoothed (the whole log then says why).
function drawArriving(core: ViewerCore, series: GrowingSeries, grows: object, received: number | null): void {
  if (series.rows === 0) return;
  const smoothed = series.smoothable;
  const charts = buildChartSpecs(smoothed ? series.smoothedSeries() : series.rawSeries(), smoothed ? grows : undefined);
  core.update({ charts, smoothed, ...(received === null ? {} : { received }) });
}
