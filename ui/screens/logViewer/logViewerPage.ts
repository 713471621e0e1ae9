// What the log viewer does: load one log from the tag (or from a file the app
// saved), chart it, export it as CSV and delete it. The screen only binds this state and forwards clicks.
import { writable, type Readable } from 'svelte/store';
import * as toasts from '../../components/toasts';
import { deviceApi } from '../../protocol/deviceApi';
import type { CallResult } from '../../protocol/callResult';
import { errorText } from '../../host/errorText';
import { withBatteryPaused } from '../../workspace/batteryGate';
import { sleep } from '../../workspace/helpers';
import { interrupts, type InterruptGate } from '../../workspace/interrupts';
import { listedNames, listedSize } from '../../workspace/listedLogSizes';
import { navigate } from '../../workspace/router';
import { readSavedLogFile, rememberSavedLog } from '../../workspace/savedLogs';
import type { Visit } from '../../workspace/visit';
import { marks, markStep } from '../../host/instrumentation';
import { buildChartSpecs, buildComparedChartSpecs, type ChartSpec } from '../../logviewer/chartSpecs';
import { alignFlights, shiftedSeries, type Alignment } from '../../logviewer/flightAlignment';
import { csvContent, csvFileName } from '../../logviewer/csvExport';
import { offerDownload } from '../../logviewer/download';
import { KalmanFilter } from '../../logviewer/kalman';
import { incompleteText, logArrival, wholeLines } from '../../logviewer/logArrival';
import { decodeLog, type DecodedLog, type ReadonlyList } from '../../logviewer/logRecord';
import { RedrawPace } from '../../logviewer/redrawPace';
import { RowStream } from '../../logviewer/rowStream';
import { GrowingSeries } from '../../logviewer/growingSeries';
import { fileNameOf, readSavedLog } from '../../logviewer/savedLog';
import { buildLogSeries, smoothLogSeries, type LogSeries } from '../../logviewer/logSeries';
import type { FlightSummary, NoFlight } from '../../logviewer/analysis/flightSummary';
import { summarizeInBackground } from './backgroundSummary';

export const storedLogsPath = '/manage/data';
const loadWaitMs = 1000;
const deleteWaitMs = 500;
const deleteTimeoutMs = 4000;
const progressGapMs = 1000;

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
  // A second flight drawn over the first; null when one flight is shown.
  compared: ComparedFlight | null;
  // A second flight is being read.
  comparing: boolean;
}

export interface ComparedFlight {
  name: string;
  summary: FlightSummary | NoFlight;
  // How both flights' times were moved, and the note that says so.
  alignment: Alignment;
}

// The compared flight's own values, as the first flight keeps its own.
interface Comparison {
  flight: ComparedFlight;
  raw: LogSeries;
  seriesByMode: Map<boolean, LogSeries>;
  chartsByMode: Map<boolean, ChartSpec[]>;
  // Its values moved onto the shared time axis, for the selection.
  shownByMode: Map<boolean, LogSeries>;
  // The first flight's, likewise.
  firstRaw?: LogSeries;
  firstSmoothed?: LogSeries;
}

/** Where the log comes from: the selected tag's stored log, or a file saved by the export (no tag needed). */
export type LogSource = { kind: 'tag' } | { kind: 'file'; path: string; returnTo: string };

export interface LogViewerDeps {
  api: Pick<typeof deviceApi, 'call'>;
  gate: InterruptGate;
  wait: (ms: number) => Promise<void>;
  showError: (text: string) => void;
  goTo: (path: string) => void;
  download: (content: string, fileName: string) => void;
  // The summary of `raw`, converted from `numbers`, which it may take away (see backgroundSummary.ts).
  summarize: (numbers: readonly Float64Array[], raw: LogSeries) => Promise<FlightSummary | NoFlight>;
  readFile: (path: string) => Promise<string>;
  // Lists a saved log that opened among the recent files.
  remember: (path: string) => Promise<void>;
}

export interface LogViewerOptions extends Partial<LogViewerDeps> {
  // The log's size as the stored logs list gave it; by default the one listed for the selected tag.
  expectedSize?: bigint | null;
  source?: LogSource;
}

const defaultDeps: LogViewerDeps = {
  api: deviceApi,
  gate: interrupts,
  wait: sleep,
  showError: toasts.error,
  goTo: navigate,
  download: offerDownload,
  summarize: summarizeInBackground,
  readFile: readSavedLogFile,
  remember: rememberSavedLog,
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
    compared: null,
    comparing: false,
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
  readonly source: LogSource;
  private seriesByMode = new Map<boolean, LogSeries>();
  private comparison: Comparison | null = null;
  // A filter of its own for the compared flight, so that neither flight's run touches the other's.
  private readonly comparedFilter = new KalmanFilter();
  /** Settles once the summary of the loaded log is shown (or has failed, with its message shown). */
  summaryDone: Promise<void> = Promise.resolve();

  // The visit's work stops at the first answer that comes after the viewer was left
  // or another tag was picked: no message, no state, no move to another screen.
  constructor(
    fileName: string,
    private readonly visit: Visit,
    { expectedSize, source = { kind: 'tag' }, ...deps }: LogViewerOptions = {},
  ) {
    this.fileName = fileName;
    this.source = source;
    this.deps = { ...defaultDeps, ...deps };
    const listed = source.kind === 'tag' ? listedSize(visit.device?.port, fileName) : null;
    this.expectedSize = expectedSize !== undefined ? expectedSize : listed;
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
    if (this.source.kind === 'file') return this.loadFile(this.source);
    this.update({ loading: true, received: null });
    const { api, gate, wait, showError } = this.deps;
    // The rows are decoded, converted and smoothed while the log arrives, and charted as they come:
    // when the last piece is in, only its rows are left to do.
    const rows = new RowStream();
    const series = new GrowingSeries(this.filter);
    // The arriving charts and the final ones are one growing log: the charts extend what they built.
    const grows = {};
    const pace = new RedrawPace();
    let arrivedBytes: number | null = null;
    let progressShownAt = -Infinity;
    let charted = false;
    try {
      const result = await withBatteryPaused({ waitMs: loadWaitMs, gate, wait }, async () => {
        if (!this.visit.current) return null;
        markStep(marks.logRequested);
        return api.call('/record', 'get', { filename: this.fileName }, '', undefined, {
          // Once rows are drawn, the received size changes with the redraws, and on its own only when
          // none came for a while: every change on screen costs a frame, and frames are what a log
          // arriving fast competes with.
          onProgress: (received) => {
            arrivedBytes = received;
            const now = performance.now();
            if (series.rows > 0 && now - progressShownAt < progressGapMs) return;
            progressShownAt = now;
            this.update({ received });
          },
          onText: (piece, bytes) => {
            rows.push(piece, bytes);
            if (series.rows === 0 && rows.rows > 0) {
              const expected = this.expectedRows(rows);
              rows.reserve(expected);
              series.reserve(expected);
            }
            series.append(rows.numbersSoFar(), rows.rows);
            if (pace.due() && this.visit.current) {
              pace.run(() => this.drawArriving(series, grows, arrivedBytes));
              progressShownAt = performance.now();
            }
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
      series.append(this.log.numbers, this.log.rows.length);
      this.update({ rowCount: this.log.rows.length, incomplete: arrival.whole ? null : incompleteText(arrival) });
      // From the values as recorded: the summary does not change with the Raw/Smoothed switch.
      const raw = series.rawSeries();
      this.seriesByMode.set(false, raw);
      if (series.smoothable) this.seriesByMode.set(true, series.smoothedSeries());
      markStep(marks.logRawSeries);
      // Every series is built from the raw values from now on: the log's number columns go to the summary.
      this.summaryDone = this.showSummary(this.log.numbers, raw);
      this.update({ charts: this.chartsFor(true, grows), smoothed: true });
      charted = true;
    } catch (error) {
      if (this.visit.current) showError(errorText(error));
    } finally {
      // The rows drawn while a load that then failed arrived are not shown as if they were the log.
      this.update({ loading: false, received: null, ...(charted ? {} : { charts: [], smoothed: true }) });
    }
  }

  // Rows to make room for: the listed size at the length of the rows so far, and a little more.
  private expectedRows(rows: RowStream): number {
    if (this.expectedSize === null || rows.length === 0) return 0;
    return Math.ceil((Number(this.expectedSize) / rows.length) * rows.rows * 1.02) + 16;
  }

  // The rows that have arrived, drawn while the rest comes: smoothed as they will stay, or raw
  // where a value cannot be smoothed (the whole log then says why).
  private drawArriving(series: GrowingSeries, grows: object, received: number | null): void {
    if (series.rows === 0) return;
    const smoothed = series.smoothable;
    const charts = buildChartSpecs(smoothed ? series.smoothedSeries() : series.rawSeries(), smoothed ? grows : undefined);
    this.update({ charts, smoothed, ...(received === null ? {} : { received }) });
  }

  // A saved file that cannot be read or is no saved log is said so, and the user is taken back.
  private async loadFile(source: LogSource & { kind: 'file' }): Promise<void> {
    this.update({ loading: true, received: null });
    const { showError, goTo } = this.deps;
    try {
      markStep(marks.logRequested);
      const text = await this.deps.readFile(source.path);
      if (this.visit.signal.aborted) return;
      const reading = readSavedLog(this.fileName, text);
      if (!reading.ok) {
        showError(reading.problem);
        goTo(source.returnTo);
        return;
      }
      this.remember(source.path);
      this.log = reading.log;
      markStep(marks.logDecoded, { rows: this.log.rows.length });
      this.update({ rowCount: this.log.rows.length, incomplete: null });
      const raw = this.seriesFor(this.log, false);
      markStep(marks.logRawSeries);
      this.summaryDone = this.showSummary(this.log.numbers, raw);
      this.update({ charts: this.chartsFor(true) });
    } catch (error) {
      if (this.visit.signal.aborted) return;
      showError(errorText(error));
      goTo(source.returnTo);
    } finally {
      this.update({ loading: false, received: null });
    }
  }

  // In the background: the charts do not wait for the list; a list that cannot be kept is said so.
  private remember(path: string): void {
    this.deps.remember(path).catch((error) => this.deps.showError(errorText(error)));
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

  /** The first flight's values as the charts show them (raw or smoothed, moved in time when compared); null before they are charted. */
  get shownSeries(): LogSeries | null {
    if (this.current.charts.length === 0) return null;
    const series = this.seriesByMode.get(this.current.smoothed) ?? null;
    if (!series || !this.comparison) return series;
    // Made once per mode, so that the selection sees the same values as the same values.
    const key = this.current.smoothed ? 'firstSmoothed' : 'firstRaw';
    return (this.comparison[key] ??= shiftedSeries(series, this.comparison.flight.alignment.offsets[0]));
  }

  /** The compared flight's values as the charts show them, on the shared time axis, with both flights' names; null without one. */
  get comparedSeries(): { series: LogSeries; names: readonly [string, string] } | null {
    const comparison = this.comparison;
    const second = comparison?.seriesByMode.get(this.current.smoothed);
    if (!comparison || !second || this.current.charts.length === 0) return null;
    let shifted = comparison.shownByMode.get(this.current.smoothed);
    if (!shifted) {
      shifted = shiftedSeries(second, comparison.flight.alignment.offsets[1]);
      comparison.shownByMode.set(this.current.smoothed, shifted);
    }
    return { series: shifted, names: [this.fileName, comparison.flight.name] };
  }

  // `grows`: the token of the charts drawn while the log arrived, when these extend them.
  private chartsFor(smoothed: boolean, grows?: object): ChartSpec[] {
    if (this.comparison && this.log) return this.comparedChartsFor(this.comparison, this.log, smoothed);
    let charts = this.chartsByMode.get(smoothed);
    if (!charts) {
      if (!this.log) return [];
      const series = this.seriesFor(this.log, smoothed);
      markStep(marks.logSeries);
      charts = buildChartSpecs(series, grows);
      markStep(marks.logChartsBuilt);
      this.chartsByMode.set(smoothed, charts);
    }
    return charts;
  }

  private comparedChartsFor(comparison: Comparison, log: DecodedLog, smoothed: boolean): ChartSpec[] {
    let charts = comparison.chartsByMode.get(smoothed);
    if (!charts) {
      let second = comparison.seriesByMode.get(smoothed);
      if (!second) {
        second = smoothed ? smoothLogSeries(comparison.raw, this.comparedFilter) : comparison.raw;
        comparison.seriesByMode.set(smoothed, second);
      }
      const [firstOffset, secondOffset] = comparison.flight.alignment.offsets;
      charts = buildComparedChartSpecs(shiftedSeries(this.seriesFor(log, smoothed), firstOffset), shiftedSeries(second, secondOffset), [
        this.fileName,
        comparison.flight.name,
      ]);
      comparison.chartsByMode.set(smoothed, charts);
    }
    return charts;
  }

  /** The stored logs of the selected tag that may be compared with this one, as its list gave them. */
  get comparableTagLogs(): string[] {
    const port = this.visit.device?.port;
    return listedNames(port).filter((name) => this.source.kind === 'file' || name !== this.fileName);
  }

  /** Draws the saved log at `path` over this one. */
  async compareWithFile(path: string): Promise<void> {
    await this.compare(fileNameOf(path), async () => {
      const reading = readSavedLog(fileNameOf(path), await this.deps.readFile(path));
      if (!reading.ok) throw new Error(reading.problem);
      this.remember(path);
      return reading.log;
    });
  }

  /** Draws the selected tag's stored log `name` over this one. */
  async compareWithTagLog(name: string): Promise<void> {
    await this.compare(name, async () => {
      const { api, gate, wait } = this.deps;
      const result = await withBatteryPaused({ waitMs: loadWaitMs, gate, wait }, async () =>
        // Streamed, though its pieces are not drawn: the reply's bytes cross as they are, not as one long text.
        this.visit.current ? api.call('/record', 'get', { filename: name }, '', undefined, { signal: this.visit.signal, onText: () => {} }) : null,
      );
      if (result === null) return null;
      if (!result.success) throw new Error(`Failed to get data of ${name}`);
      const text = recordOf(result);
      const arrival = logArrival(text, listedSize(this.visit.device?.port, name));
      // A flight compared must be the whole flight: one cut short would be shown as if it were.
      if (!arrival.whole) throw new Error(`${name}: ${incompleteText(arrival)}`);
      return decodeLog(text);
    });
  }

  // Reads the second log, finds its flight, and aligns both flights at their launches.
  private async compare(name: string, read: () => Promise<DecodedLog | null>): Promise<void> {
    if (!this.log || this.current.comparing) return;
    this.update({ comparing: true });
    try {
      const log = await read();
      if (log === null || this.visit.signal.aborted) return;
      if (log.rows.length === 0) throw new Error(`${name} holds no rows of a log`);
      const raw = buildLogSeries(log, { smoothed: false });
      const [summary] = await Promise.all([this.deps.summarize(log.numbers, raw), this.summaryDone]);
      const first = this.current.summary;
      const firstTime = this.seriesFor(this.log, false).time[0];
      const alignment = alignFlights(
        { launchTime: first?.kind === 'flight' ? first.launchTime : null, firstTime },
        { launchTime: summary.kind === 'flight' ? summary.launchTime : null, firstTime: raw.time[0] },
      );
      this.comparison = { flight: { name, summary, alignment }, raw, seriesByMode: new Map(), chartsByMode: new Map(), shownByMode: new Map() };
      this.update({ compared: this.comparison.flight, charts: this.chartsFor(this.current.smoothed) });
    } catch (error) {
      if (!this.visit.signal.aborted) this.deps.showError(errorText(error));
    } finally {
      this.update({ comparing: false });
    }
  }

  /** Back to the one flight, as it was before. */
  stopComparing(): void {
    if (!this.comparison) return;
    this.comparison = null;
    this.update({ compared: null, charts: this.chartsFor(this.current.smoothed) });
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
    this.deps.goTo(this.source.kind === 'file' ? this.source.returnTo : storedLogsPath);
  }

  askToDelete(): void {
    this.update({ confirming: true });
  }

  setConfirming(confirming: boolean): void {
    if (confirming !== this.current.confirming) this.update({ confirming });
  }

  async confirmDelete(): Promise<void> {
    // A saved file is the user's own: the viewer never deletes it.
    if (this.current.deleting || this.source.kind !== 'tag') return;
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
