// A second flight drawn over the first: read from a saved file or the tag, its flight found,
// both aligned at their launches, and its values and charts kept once per mode, as the first
// flight keeps its own.
import { errorText } from '../../host/errorText';
import { withBatteryPaused } from '../../workspace/batteryGate';
import { listedNames, listedSize } from '../../workspace/listedLogSizes';
import { buildComparedChartSpecs, type ChartSpec } from '../../logviewer/chartSpecs';
import { alignFlights, shiftedSeries, type Alignment, type FlightStart } from '../../logviewer/flightAlignment';
import { KalmanFilter } from '../../logviewer/kalman';
import { incompleteText, logArrival } from '../../logviewer/logArrival';
import { decodeLog } from '../../logviewer/logRecord';
import { readableRows, type ReadableRows } from '../../logviewer/readableRows';
import { buildLogSeries, smoothLogSeries, type LogSeries } from '../../logviewer/logSeries';
import { fileNameOf, readSavedLog } from '../../logviewer/savedLog';
import { rememberFile } from './fileLoad';
import { loadWaitMs, recordOf } from './tagRecord';
import type { ViewerCore } from './viewerCore';
import type { ComparedFlight, LogSource } from './viewerState';

export class Comparison {
  private readonly seriesByMode = new Map<boolean, LogSeries>();
  private readonly chartsByMode = new Map<boolean, ChartSpec[]>();
  // Its values moved onto the shared time axis, for the selection.
  private readonly shownByMode = new Map<boolean, LogSeries>();
  // The first flight's, likewise.
  private readonly firstShownByMode = new Map<boolean, LogSeries>();

  constructor(
    readonly flight: ComparedFlight,
    private readonly raw: LogSeries,
    // A filter of its own, so that neither flight's run touches the other's.
    private readonly filter: KalmanFilter,
    private readonly firstName: string,
  ) {}

  /** Where the second flight starts, for aligning it with the first again. */
  get secondStart(): FlightStart {
    const summary = this.flight.summary;
    return { launchTime: summary.kind === 'flight' ? summary.launchTime : null, firstTime: this.raw.time[0] };
  }

  /** The first flight is read again: nothing made with its old values is kept. */
  forgetFirst(): void {
    this.chartsByMode.clear();
    this.firstShownByMode.clear();
  }

  /** The same second flight, aligned anew with the first. */
  realigned(alignment: Alignment): Comparison {
    return new Comparison({ ...this.flight, alignment }, this.raw, this.filter, this.firstName);
  }

  private secondFor(smoothed: boolean): LogSeries {
    let second = this.seriesByMode.get(smoothed);
    if (!second) {
      second = smoothed ? smoothLogSeries(this.raw, this.filter) : this.raw;
      this.seriesByMode.set(smoothed, second);
    }
    return second;
  }

  // `first`: the first flight's values in that mode.
  chartsFor(smoothed: boolean, first: () => LogSeries): ChartSpec[] {
    let charts = this.chartsByMode.get(smoothed);
    if (!charts) {
      const second = this.secondFor(smoothed);
      const [firstOffset, secondOffset] = this.flight.alignment.offsets;
      charts = buildComparedChartSpecs(shiftedSeries(first(), firstOffset), shiftedSeries(second, secondOffset), [this.firstName, this.flight.name]);
      this.chartsByMode.set(smoothed, charts);
    }
    return charts;
  }

  // Made once per mode, so that the selection sees the same values as the same values.
  firstShown(series: LogSeries, smoothed: boolean): LogSeries {
    let shifted = this.firstShownByMode.get(smoothed);
    if (!shifted) {
      shifted = shiftedSeries(series, this.flight.alignment.offsets[0]);
      this.firstShownByMode.set(smoothed, shifted);
    }
    return shifted;
  }

  // The second flight's values once its charts were drawn in that mode; null before.
  secondShown(smoothed: boolean): LogSeries | null {
    const second = this.seriesByMode.get(smoothed);
    if (!second) return null;
    let shifted = this.shownByMode.get(smoothed);
    if (!shifted) {
      shifted = shiftedSeries(second, this.flight.alignment.offsets[1]);
      this.shownByMode.set(smoothed, shifted);
    }
    return shifted;
  }
}

/** The stored logs of the selected tag that may be compared with the viewer's own, as its list gave them. */
export function comparableTagLogs(core: ViewerCore, source: LogSource): string[] {
  return listedNames(core.visit.device?.port).filter((name) => source.kind === 'file' || name !== core.fileName);
}

/** Reads the saved log at `path` as a flight to compare: its readable rows. */
export async function readComparedFile(core: ViewerCore, path: string): Promise<ReadableRows> {
  const reading = readSavedLog(fileNameOf(path), await core.deps.readFile(path));
  if (!reading.ok) throw new Error(reading.problem);
  rememberFile(core, path);
  return reading.readable;
}

/** Reads the selected tag's stored log `name` as a flight to compare, its readable rows; null when the viewer was left first. */
export async function readComparedTagLog(core: ViewerCore, name: string): Promise<ReadableRows | null> {
  const { api, gate, wait } = core.deps;
  const visit = core.visit;
  const result = await withBatteryPaused({ waitMs: loadWaitMs, gate, wait }, async () =>
    // Streamed, though its pieces are not drawn: the reply's bytes cross as they are, not as one long text.
    visit.current ? api.call('/record', 'get', { filename: name }, '', undefined, { signal: visit.signal, onText: () => {} }) : null,
  );
  if (result === null) return null;
  if (!result.success) throw new Error(`Failed to get data of ${name}`);
  const text = recordOf(result);
  const arrival = logArrival(text, listedSize(visit.device?.port, name));
  // A flight compared must be the whole flight: one cut short would be shown as if it were.
  if (!arrival.whole) throw new Error(`${name}: ${incompleteText(arrival)}`);
  return readableRows(decodeLog(text));
}

// Reads the second log, finds its flight, and aligns both flights at their launches.
export async function compareFlights(core: ViewerCore, name: string, read: () => Promise<ReadableRows | null>, filter: KalmanFilter): Promise<void> {
  const first = core.log;
  if (!first || core.state.comparing) return;
  core.update({ comparing: true });
  try {
    const log = await read();
    if (log === null || core.visit.signal.aborted) return;
    if (log.numbers[0].length === 0) throw new Error(`${name} holds no readable rows of a log${log.firstProblem ? ` (${log.firstProblem})` : ''}`);
    const raw = buildLogSeries(log, { smoothed: false });
    const [summary] = await Promise.all([core.deps.summarize(log.numbers, raw), core.summaryDone]);
    const firstSummary = core.state.summary;
    const firstTime = core.seriesFor(first, false).time[0];
    const alignment = alignFlights(
      { launchTime: firstSummary?.kind === 'flight' ? firstSummary.launchTime : null, firstTime },
      { launchTime: summary.kind === 'flight' ? summary.launchTime : null, firstTime: raw.time[0] },
    );
    core.comparison = new Comparison({ name, summary, alignment }, raw, filter, core.fileName);
    core.update({ compared: core.comparison.flight, charts: core.chartsFor(core.state.smoothed) });
  } catch (error) {
    if (!core.visit.signal.aborted) core.deps.showError(errorText(error));
  } finally {
    core.update({ comparing: false });
  }
}
