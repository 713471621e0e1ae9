// What the log viewer's jobs share: the state the screen binds, the loaded log and the
// series and charts made of it, each made once per mode, and the flight summary.
import { writable, type Readable } from 'svelte/store';
import { errorText } from '../../host/errorText';
import { marks, markStep } from '../../host/instrumentation';
import type { Visit } from '../../workspace/visit';
import { buildChartSpecs, type ChartSpec } from '../../logviewer/chartSpecs';
import { KalmanFilter } from '../../logviewer/kalman';
import type { DecodedLog } from '../../logviewer/logRecord';
import { buildLogSeries, smoothLogSeries, type LogSeries } from '../../logviewer/logSeries';
import type { Comparison } from './comparison';
import { initialState, type LogViewerDeps, type LogViewerState } from './viewerState';

export class ViewerCore {
  private current: LogViewerState = initialState();
  private readonly store = writable<LogViewerState>(this.current);
  // The decoded record: its lines go into the export, its columns into the charts.
  log: DecodedLog | null = null;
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

  // Before the log is read again: nothing of the last read is kept.
  forgetLog(): void {
    this.log = null;
    this.chartsByMode.clear();
    this.seriesByMode.clear();
  }

  // Found (in a worker) while the charts are built and painted; shown when it arrives.
  async showSummary(numbers: readonly Float64Array[], raw: LogSeries): Promise<void> {
    try {
      markStep(marks.logSummaryRequested);
      const found = this.deps.summarize(numbers, raw);
      markStep(marks.logSummaryStarted);
      const summary = await found;
      this.update({ summary });
      markStep(marks.logSummarized);
    } catch (error) {
      this.deps.showError(errorText(error));
    }
  }

  seriesFor(log: DecodedLog, smoothed: boolean): LogSeries {
    let series = this.seriesByMode.get(smoothed);
    if (!series) {
      // The smoothed values from the converted ones, converted once.
      series = smoothed ? smoothLogSeries(this.seriesFor(log, false), this.filter) : buildLogSeries(log, { smoothed: false });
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
