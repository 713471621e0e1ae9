// What the log viewer's jobs share: the state the screen binds, the loaded log and the
// series and charts made of it, each made once per mode, and the flight summary.
import { writable, type Readable } from 'svelte/store';
import { errorText } from '../../host/errorText';
import { marks, markStep } from '../../host/instrumentation';
import type { Visit } from '../../workspace/visit';
import { buildChartSpecs, type ChartSpec } from '../../logviewer/chartSpecs';
import { alignFlights } from '../../logviewer/flightAlignment';
import { KalmanFilter } from '../../logviewer/kalman';
import type { DecodedLog } from '../../logviewer/logRecord';
import type { ReadableRows } from '../../logviewer/readableRows';
import { buildLogSeries, smoothLogSeries, type LogSeries } from '../../logviewer/logSeries';
import type { Comparison } from './comparison';
import { initialState, type LogViewerDeps, type LogViewerState } from './viewerState';

export class ViewerCore {
  private current: LogViewerState = initialState();
  private readonly store = writable<LogViewerState>(this.current);
  // The decoded record: its lines go into the export, its columns into the charts.
  log: DecodedLog | null = null;
  // Its rows that can be charted (every field a number): the series are made of these.
  readableRows: ReadableRows | null = null;
  // Counts the reads: a summary that lands after another read began is not that read's.
  private reads = 0;
  // One filter per visit, built before the load; it keeps nothing between runs.
  readonly filter = new KalmanFilter();
  readonly seriesByMode = new Map<boolean, LogSeries>();
  private readonly chartsByMode = new Map<boolean, ChartSpec[]>();
  // A second flight drawn over the first.
  comparison: Comparison | null = null;
  /** Settles once the summary of the loaded log is shown (or has failed, with its message shown). */
  summaryDone: Promise<void> = Promise.resolve();

  constructor(
    readonly fileName: string,
    readonly visit: Visit,
    readonly deps: LogViewerDeps,
  ) {}

  get state(): LogViewerState {
    return this.current;
  }

  get readable(): Readable<LogViewerState> {
    return { subscribe: this.store.subscribe };
  }

  update(change: Partial<LogViewerState>): void {
    this.current = { ...this.current, ...change };
    this.store.set(this.current);
  }

  // Before the log is read again: nothing of the last read is kept, nor the compared charts made with it.
  forgetLog(): void {
    this.reads++;
    this.log = null;
    this.readableRows = null;
    this.chartsByMode.clear();
    this.seriesByMode.clear();
    this.comparison?.forgetFirst();
  }

  // Found (in a worker) while the charts are built and painted; shown when it arrives, if no other
  // read began meanwhile. A summary that fails says why in its place.
  async showSummary(numbers: readonly Float64Array[], raw: LogSeries): Promise<void> {
    const read = this.reads;
    try {
      markStep(marks.logSummaryRequested);
      const found = this.deps.summarize(numbers, raw);
      markStep(marks.logSummaryStarted);
      const summary = await found;
      if (read !== this.reads) return;
      this.update({ summary, summaryFailure: null });
      this.realignComparison();
      markStep(marks.logSummarized);
    } catch (error) {
      if (read === this.reads) this.update({ summaryFailure: `The flight could not be analysed: ${errorText(error)}` });
    }
  }

  // A new read of the first flight may place its launch elsewhere: the flights are aligned again.
  private realignComparison(): void {
    const { comparison, log } = this;
    if (!comparison || !log) return;
    const summary = this.current.summary;
    const first = { launchTime: summary?.kind === 'flight' ? summary.launchTime : null, firstTime: this.seriesFor(log, false).time[0] };
    const alignment = alignFlights(first, comparison.secondStart);
    const [was, now] = [comparison.flight.alignment, alignment];
    if (was.by === now.by && was.offsets[0] === now.offsets[0] && was.offsets[1] === now.offsets[1]) return;
    this.comparison = comparison.realigned(alignment);
    this.update({ compared: this.comparison.flight, charts: this.chartsFor(this.current.smoothed) });
  }

  seriesFor(log: DecodedLog, smoothed: boolean): LogSeries {
    let series = this.seriesByMode.get(smoothed);
    if (!series) {
      // The smoothed values from the converted ones, converted once.
      series = smoothed ? smoothLogSeries(this.seriesFor(log, false), this.filter) : buildLogSeries(this.readableRows ?? log, { smoothed: false });
      this.seriesByMode.set(smoothed, series);
    }
    return series;
  }

  // `grows`: the token of the charts drawn while the log arrived, when these extend them.
  chartsFor(smoothed: boolean, grows?: object): ChartSpec[] {
    const log = this.log;
    if (this.comparison && log) return this.comparison.chartsFor(smoothed, () => this.seriesFor(log, smoothed));
    let charts = this.chartsByMode.get(smoothed);
    if (!charts) {
      if (!log) return [];
      const series = this.seriesFor(log, smoothed);
      markStep(marks.logSeries);
      charts = buildChartSpecs(series, grows);
      markStep(marks.logChartsBuilt);
      this.chartsByMode.set(smoothed, charts);
    }
    return charts;
  }
}
