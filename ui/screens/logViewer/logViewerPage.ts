// What the log viewer does: load one log from the tag, chart it, export it as
// CSV and delete it. The screen only binds this state and forwards clicks.
import { writable, type Readable } from 'svelte/store';
import * as toasts from '../../components/toasts';
import { deviceApi } from '../../protocol/deviceApi';
import type { CallResult } from '../../protocol/callResult';
import { errorText } from '../../host/errorText';
import { withBatteryPaused } from '../../workspace/batteryGate';
import { sleep } from '../../workspace/helpers';
import { interrupts, type InterruptGate } from '../../workspace/interrupts';
import { listedSize } from '../../workspace/listedLogSizes';
import { navigate } from '../../workspace/router';
import type { Visit } from '../../workspace/visit';
import { marks, markStep } from '../../host/instrumentation';
import { buildChartSpecs, type ChartSpec } from '../../logviewer/chartSpecs';
import { csvContent, csvFileName } from '../../logviewer/csvExport';
import { offerDownload } from '../../logviewer/download';
import { KalmanFilter } from '../../logviewer/kalman';
import { incompleteText, logArrival, wholeLines } from '../../logviewer/logArrival';
import { type DecodedLog, type ReadonlyList } from '../../logviewer/logRecord';
import { RedrawPace } from '../../logviewer/redrawPace';
import { RowStream } from '../../logviewer/rowStream';
import { buildLogSeries, smoothLogSeries, type LogSeries } from '../../logviewer/logSeries';
import type { FlightSummary, NoFlight } from '../../logviewer/analysis/flightSummary';
import { summarizeInBackground } from './backgroundSummary';

export const storedLogsPath = '/manage/data';
const loadWaitMs = 1000;
const deleteWaitMs = 500;
const deleteTimeoutMs = 4000;

export interface LogViewerState {
  loading: boolean;
  // Reply bytes received so far while loading, when the host reports them.
  received: number | null;
  // Valid rows of the record; export and delete need at least one.
  rowCount: number;
  // Set when the log arrived shorter than the tag listed it (or its last line cut):
  // what arrived is charted, whole lines only, and nothing is exported.
  incomplete: string | null;
  // Empty until rows arrived; then the six charts in display order. While loading, the raw
  // values of the rows so far: the smoothed ones depend on every row, and the summary on the whole flight.
  charts: ChartSpec[];
  smoothed: boolean;
  deleting: boolean;
  confirming: boolean;
  // The flight found in the recorded values, or the log's overview; null until a log has loaded.
  summary: FlightSummary | NoFlight | null;
  // Whether the charts mark launch, burnout, apogee and landing.
  showEvents: boolean;
}

export interface LogViewerDeps {
  api: Pick<typeof deviceApi, 'call'>;
  gate: InterruptGate;
  wait: (ms: number) => Promise<void>;
  showError: (text: string) => void;
  goTo: (path: string) => void;
  download: (content: string, fileName: string) => void;
  // The summary of `raw`, converted from `numbers`, which it may take away (see backgroundSummary.ts).
  summarize: (numbers: readonly Float64Array[], raw: LogSeries) => Promise<FlightSummary | NoFlight>;
}

export interface LogViewerOptions extends Partial<LogViewerDeps> {
  // The log's size as the stored logs list gave it; by default the one listed for the selected tag.
  expectedSize?: bigint | null;
}

const defaultDeps: LogViewerDeps = {
  api: deviceApi,
  gate: interrupts,
  wait: sleep,
  showError: toasts.error,
  goTo: navigate,
  download: offerDownload,
  summarize: summarizeInBackground,
};

// The reply carried no log text at all (an empty reply body).
export const noRecordText = 'The tag sent no log data';

function recordOf(result: CallResult & { success: true }): string {
  if ('data' in result && typeof result.data.record === 'string') return result.data.record;
  throw new Error(noRecordText);
}

// Nothing loaded yet: smoothed values and event markers are what a log opens with.
function initialState(): LogViewerState {
  return {
    loading: false,
    received: null,
    rowCount: 0,
    incomplete: null,
    charts: [],
    smoothed: true,
    deleting: false,
    confirming: false,
    summary: null,
    showEvents: true,
  };
}

export class LogViewer {
  readonly fileName: string;
  private readonly deps: LogViewerDeps;
  // One filter per visit, built before the load; it keeps nothing between runs.
  private readonly filter = new KalmanFilter();
  private current: LogViewerState = initialState();
  private readonly store = writable<LogViewerState>(this.current);
  // The decoded record: its lines go into the export, its columns into the charts.
  private log: DecodedLog | null = null;
  private chartsByMode = new Map<boolean, ChartSpec[]>();
  // The log's size as listed, when known: how much is still to come, and whether all of it came.
  readonly expectedSize: bigint | null;
  private seriesByMode = new Map<boolean, LogSeries>();
  /** Settles once the summary of the loaded log is shown (or has failed, with its message shown). */
  summaryDone: Promise<void> = Promise.resolve();

  // The visit's work stops at the first answer that comes after the viewer was left
  // or another tag was picked: no message, no state, no move to another screen.
  constructor(
    fileName: string,
    private readonly visit: Visit,
    { expectedSize, ...deps }: LogViewerOptions = {},
  ) {
    this.fileName = fileName;
    this.deps = { ...defaultDeps, ...deps };
    this.expectedSize = expectedSize !== undefined ? expectedSize : listedSize(visit.device?.port, fileName);
  }

  get state(): Readable<LogViewerState> {
    return { subscribe: this.store.subscribe };
  }

  get lines(): readonly string[] {
    return this.log?.lines ?? [];
  }

  get rows(): ReadonlyList<readonly string[]> | readonly (readonly string[])[] {
    return this.log?.rows ?? [];
  }

  private update(change: Partial<LogViewerState>): void {
    this.current = { ...this.current, ...change };
    this.store.set(this.current);
  }

  async load(): Promise<void> {
    if (this.current.loading) return;
    this.update({ loading: true, received: null });
    const { api, gate, wait, showError } = this.deps;
    // The rows are decoded while the log arrives and charted as they come.
    const rows = new RowStream();
    const pace = new RedrawPace();
    let charted = false;
    try {
      const result = await withBatteryPaused({ waitMs: loadWaitMs, gate, wait }, async () => {
        if (!this.visit.current) return null;
        markStep(marks.logRequested);
        return api.call('/record', 'get', { filename: this.fileName }, '', undefined, {
          onProgress: (received) => this.update({ received }),
          onText: (piece) => {
            rows.push(piece);
            if (pace.due() && this.visit.current) pace.run(() => this.drawArriving(rows));
          },
          signal: this.visit.signal,
        });
      });
      if (result === null || !this.visit.current) return;
      if (!result.success) {
        showError('Failed to get data');
        return;
      }
      const text = recordOf(result);
      const arrival = logArrival(text, this.expectedSize);
      // A reply that came whole, not in pieces, is decoded now.
      if (rows.length === 0) rows.push(text);
      this.log = rows.finish(arrival.whole ? text : wholeLines(text));
      markStep(marks.logDecoded, { rows: this.log.rows.length });
      this.update({ rowCount: this.log.rows.length, incomplete: arrival.whole ? null : incompleteText(arrival) });
      // From the values as recorded: the summary does not change with the Raw/Smoothed switch.
      const raw = this.seriesFor(this.log, false);
      markStep(marks.logRawSeries);
      // Every series is built from the raw values from now on: the log's number columns go to the summary.
      this.summaryDone = this.showSummary(this.log.numbers, raw);
      this.update({ charts: this.chartsFor(true), smoothed: true });
      charted = true;
    } catch (error) {
      if (this.visit.current) showError(errorText(error));
    } finally {
      // The rows drawn while a load that then failed arrived are not shown as if they were the log.
      this.update({ loading: false, received: null, ...(charted ? {} : { charts: [], smoothed: true }) });
    }
  }

  // The raw values of the rows that have arrived, drawn while the rest comes.
  private drawArriving(rows: RowStream): void {
    if (rows.rows === 0) return;
    const series = buildLogSeries({ numbers: rows.numbersSoFar() }, { smoothed: false });
    this.update({ charts: buildChartSpecs(series), smoothed: false });
  }

  // Reads the log again after it arrived incomplete.
  async retry(): Promise<void> {
    if (this.current.loading) return;
    this.log = null;
    this.chartsByMode.clear();
    this.seriesByMode.clear();
    this.update({ rowCount: 0, incomplete: null, charts: [], smoothed: true, summary: null });
    await this.load();
  }

  // Found (in a worker) while the charts are built and painted; shown when it arrives.
  private async showSummary(numbers: readonly Float64Array[], raw: LogSeries): Promise<void> {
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

  private seriesFor(log: DecodedLog, smoothed: boolean): LogSeries {
    let series = this.seriesByMode.get(smoothed);
    if (!series) {
      // The smoothed values from the converted ones, converted once.
      series = smoothed ? smoothLogSeries(this.seriesFor(log, false), this.filter) : buildLogSeries(log, { smoothed: false });
      this.seriesByMode.set(smoothed, series);
    }
    return series;
  }

  /** The values the charts show (raw or smoothed); null before they are charted. */
  get shownSeries(): LogSeries | null {
    return this.current.charts.length > 0 ? (this.seriesByMode.get(this.current.smoothed) ?? null) : null;
  }

  private chartsFor(smoothed: boolean): ChartSpec[] {
    let charts = this.chartsByMode.get(smoothed);
    if (!charts) {
      if (!this.log) return [];
      const series = this.seriesFor(this.log, smoothed);
      markStep(marks.logSeries);
      charts = buildChartSpecs(series);
      markStep(marks.logChartsBuilt);
      this.chartsByMode.set(smoothed, charts);
    }
    return charts;
  }

  // The raw values show what smoothing may have flattened; smoothed stays the default.
  showSmoothed(smoothed: boolean): void {
    if (smoothed === this.current.smoothed || this.current.charts.length === 0) return;
    try {
      this.update({ charts: this.chartsFor(smoothed), smoothed });
    } catch (error) {
      this.deps.showError(errorText(error));
    }
  }

  showEvents(shown: boolean): void {
    if (shown !== this.current.showEvents) this.update({ showEvents: shown });
  }

  // A log that arrived incomplete is never offered as if it were the whole log.
  exportCsv(): void {
    if (!this.log || this.log.rows.length === 0 || this.current.incomplete !== null) return;
    this.deps.download(csvContent(this.log), csvFileName(this.fileName));
  }

  back(): void {
    this.deps.goTo(storedLogsPath);
  }

  askToDelete(): void {
    this.update({ confirming: true });
  }

  setConfirming(confirming: boolean): void {
    if (confirming !== this.current.confirming) this.update({ confirming });
  }

  async confirmDelete(): Promise<void> {
    if (this.current.deleting) return;
    this.update({ deleting: true });
    const { api, gate, wait, showError, goTo } = this.deps;
    let succeeded = false;
    try {
      const result = await withBatteryPaused({ waitMs: deleteWaitMs, gate, wait }, async () =>
        this.visit.current ? api.call('/record', 'delete', { filename: this.fileName }, '', deleteTimeoutMs) : null,
      );
      if (result === null) return;
      succeeded = result.success;
      if (!succeeded) showError('Failed to delete file');
    } catch (error) {
      showError(errorText(error));
    } finally {
      this.update({ deleting: false });
    }
    // A delete that ends after the viewer was left moves nobody to another screen.
    if (succeeded && this.visit.current) goTo(storedLogsPath);
  }
}
