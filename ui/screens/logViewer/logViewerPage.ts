// What the log viewer does: load one log from the tag (or from a file the app saved), chart it,
// compare it with a second flight, export it as CSV and delete it. Each job lives in its own
// module; this is the one object the screen binds and forwards its clicks to.
import type { Readable } from 'svelte/store';
import { errorText } from '../../host/errorText';
import { listedSize } from '../../workspace/listedLogSizes';
import type { Visit } from '../../workspace/visit';
import { KalmanFilter } from '../../logviewer/kalman';
import type { ReadonlyList } from '../../logviewer/logRecord';
import type { LogSeries } from '../../logviewer/logSeries';
import { fileNameOf } from '../../logviewer/savedLog';
import { comparableTagLogs, compareFlights, readComparedFile, readComparedTagLog } from './comparison';
import { loadFromFile } from './fileLoad';
import { deleteLog } from './logDelete';
import { exportLog } from './logExport';
import { loadFromTag } from './tagLoad';
import { ViewerCore } from './viewerCore';
import { defaultDeps, storedLogsPath, type LogSource, type LogViewerOptions, type LogViewerState } from './viewerState';

export { noRecordText } from './tagRecord';
export { storedLogsPath, type ComparedFlight, type LogSource, type LogViewerDeps, type LogViewerOptions, type LogViewerState } from './viewerState';

export class LogViewer {
  readonly fileName: string;
  // The log's size as listed, when known: how much is still to come, and whether all of it came.
  readonly expectedSize: bigint | null;
  readonly source: LogSource;
  private readonly core: ViewerCore;
  // A filter of its own for the compared flight, so that neither flight's run touches the other's.
  private readonly comparedFilter = new KalmanFilter();

  // The visit's work stops at the first answer that comes after the viewer was left
  // or another tag was picked: no message, no state, no move to another screen.
  constructor(fileName: string, visit: Visit, { expectedSize, source = { kind: 'tag' }, ...deps }: LogViewerOptions = {}) {
    this.fileName = fileName;
    this.source = source;
    this.core = new ViewerCore(fileName, visit, { ...defaultDeps, ...deps });
    const listed = source.kind === 'tag' ? listedSize(visit.device?.port, fileName) : null;
    this.expectedSize = expectedSize !== undefined ? expectedSize : listed;
  }

  get state(): Readable<LogViewerState> {
    return this.core.readable;
  }

  /** Settles once the summary of the loaded log is shown (or has failed, with its message shown). */
  get summaryDone(): Promise<void> {
    return this.core.summaryDone;
  }

  get lines(): readonly string[] {
    return this.core.log?.lines ?? [];
  }

  get rows(): ReadonlyList<readonly string[]> | readonly (readonly string[])[] {
    return this.core.log?.rows ?? [];
  }

  async load(): Promise<void> {
    if (this.core.state.loading) return;
    this.core.deps.prepareSummary();
    if (this.source.kind === 'file') return loadFromFile(this.core, this.source);
    return loadFromTag(this.core, this.expectedSize);
  }

  // Reads the log again after it arrived incomplete.
  async retry(): Promise<void> {
    if (this.core.state.loading) return;
    this.core.forgetLog();
    this.core.update({ rowCount: 0, incomplete: null, charts: [], smoothed: true, summary: null, summaryFailure: null, skipped: null });
    await this.load();
  }

  /** The first flight's values as the charts show them (raw or smoothed, moved in time when compared); null before they are charted. */
  get shownSeries(): LogSeries | null {
    const { charts, smoothed } = this.core.state;
    if (charts.length === 0) return null;
    const series = this.core.seriesByMode.get(smoothed) ?? null;
    const comparison = this.core.comparison;
    if (!series || !comparison) return series;
    return comparison.firstShown(series, smoothed);
  }

  /** The compared flight's values as the charts show them, on the shared time axis, with both flights' names; null without one. */
  get comparedSeries(): { series: LogSeries; names: readonly [string, string] } | null {
    const comparison = this.core.comparison;
    const { charts, smoothed } = this.core.state;
    if (!comparison || charts.length === 0) return null;
    const series = comparison.secondShown(smoothed);
    return series ? { series, names: [this.fileName, comparison.flight.name] } : null;
  }

  /** The stored logs of the selected tag that may be compared with this one, as its list gave them. */
  get comparableTagLogs(): string[] {
    return comparableTagLogs(this.core, this.source);
  }

  /** Draws the saved log at `path` over this one. */
  async compareWithFile(path: string): Promise<void> {
    await compareFlights(this.core, fileNameOf(path), () => readComparedFile(this.core, path), this.comparedFilter);
  }

  /** Draws the selected tag's stored log `name` over this one. */
  async compareWithTagLog(name: string): Promise<void> {
    await compareFlights(this.core, name, () => readComparedTagLog(this.core, name), this.comparedFilter);
  }

  /** Back to the one flight, as it was before. */
  stopComparing(): void {
    if (!this.core.comparison) return;
    this.core.comparison = null;
    this.core.update({ compared: null, charts: this.core.chartsFor(this.core.state.smoothed) });
  }

  // The raw values show what smoothing may have flattened; smoothed stays the default.
  showSmoothed(smoothed: boolean): void {
    const state = this.core.state;
    if (smoothed === state.smoothed || state.charts.length === 0) return;
    try {
      this.core.update({ charts: this.core.chartsFor(smoothed), smoothed });
    } catch (error) {
      this.core.deps.showError(errorText(error));
    }
  }

  showSpeed(shown: boolean): void {
    if (shown !== this.core.state.showSpeed) this.core.update({ showSpeed: shown });
  }

  showEvents(shown: boolean): void {
    if (shown !== this.core.state.showEvents) this.core.update({ showEvents: shown });
  }

  exportCsv(): void {
    exportLog(this.core);
  }

  back(): void {
    this.core.deps.goTo(this.source.kind === 'file' ? this.source.returnTo : storedLogsPath);
  }

  askToDelete(): void {
    this.core.update({ confirming: true });
  }

  setConfirming(confirming: boolean): void {
    if (confirming !== this.core.state.confirming) this.core.update({ confirming });
  }

  async confirmDelete(): Promise<void> {
    await deleteLog(this.core, this.source);
  }
}
