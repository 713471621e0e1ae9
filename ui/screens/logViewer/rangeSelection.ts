// The Selection panel's state: a time range chosen with Shift + drag, the
// statistics of every series over it (from the values on screen, raw or
// smoothed), and an optional fit of one series. The screen forwards the drag,
// the Raw/Smoothed switch and the panel's choices; the texts come from the
// analysis modules. With a second flight shown, the table holds both flights'
// rows, each labelled with its flight's name.
import { writable, type Readable } from 'svelte/store';
import { chartLayouts, comparedName } from '../../logviewer/chartSpecs';
import type { FittedCurve } from '../../logviewer/chartOverlay';
import type { LogSeries, ValueSeries } from '../../logviewer/logSeries';
import { fitSelection, fittedCurve, type Fit, type FitModel, type NoFit } from '../../logviewer/analysis/fits';
import { fitEquations, fitRows, type FitRow } from '../../logviewer/analysis/fitText';
import { labelWithUnit } from '../../logviewer/analysis/seriesInfo';
import { valueSeries } from '../../logviewer/analysis/logOverview';
import { rangeStats, type RangeStats } from '../../logviewer/analysis/rangeStats';
import { selectionHeading, shownTime, statsCells, statsHeader } from '../../logviewer/analysis/statsTable';

export interface SelectionState {
  /** The times used, as shown; null without a selection. */
  range: readonly [number, number] | null;
  heading: string;
  /** Whose numbers the table and the fit show: "Raw values" or "Smoothed values", as the charts. */
  values: ValuesShown;
  rows: string[][];
  /** The series the fit is for, and the model; no fit while the model is null. */
  fitSeries: ValueSeries;
  fitModel: FitModel | null;
  fitRows: FitRow[];
  /** The fitted curve for the chart of the fitted series. */
  fitCurve: FittedCurve | null;
}

export const selectionHeader = statsHeader;

export type ValuesShown = 'Raw values' | 'Smoothed values';

const empty: SelectionState = { range: null, heading: '', values: 'Raw values', rows: [], fitSeries: 'altitude', fitModel: null, fitRows: [], fitCurve: null };

/** Title of the chart that shows `name`. */
export function chartOf(name: ValueSeries): string {
  return chartLayouts.find((layout) => layout.series.some(([, key]) => key === name))?.title ?? '';
}

export class RangeSelection {
  private readonly store = writable<SelectionState>(empty);
  private current: SelectionState = empty;
  private series: LogSeries | null = null;
  private stats: RangeStats | null = null;
  private compared: { series: LogSeries; names: readonly [string, string] } | null = null;
  private speed: { time: Float64Array; values: Float64Array } | null = null;
  private speedStats: RangeStats | null = null;
  // How far the shown times lie before the log's own (a second flight moves the first's axis).
  private shift = 0;
  private comparedStats: RangeStats | null = null;

  get state(): Readable<SelectionState> {
    return { subscribe: this.store.subscribe };
  }

  /**
   * The selection as tab-separated text: whose values over which time range, the table with its
   * header row, and the fit when one is chosen. Empty without a selection.
   */
  get tableText(): string {
    if (!this.stats) return '';
    const { values, heading, fitSeries, fitModel, fitRows } = this.current;
    const lines = [[`${values} ${heading}`], selectionHeader, ...this.labelledRows()];
    if (fitModel) lines.push([], [`${fitModel} fit of ${labelWithUnit(fitSeries)}`, fitEquations[fitModel]], ...fitRows.map((row) => [row.label, row.text]));
    return lines.map((cells) => cells.join('\t')).join('\n') + '\n';
  }

  private labelledRows(): string[][] {
    if (!this.stats) return [];
    if (!this.compared || !this.comparedStats) return [...statsCells(this.stats), ...(this.speedStats ? statsCells(this.speedStats) : [])];
    const [first, second] = this.compared.names;
    const labelled = (rows: string[][], name: string) => rows.map(([label, ...cells]) => [comparedName(label, name), ...cells]);
    return [...labelled(statsCells(this.stats), first), ...labelled(statsCells(this.comparedStats), second)];
  }

  /** Selects the rows from `from` to `to` of the values on screen, as rounded for showing. */
  select(from: number, to: number): void {
    const range = [shownTime(Math.min(from, to)), shownTime(Math.max(from, to))] as const;
    this.recompute({ ...this.current, range });
  }

  /** The values on screen changed (Raw or Smoothed, or a new log): the numbers follow them, and say which they are. */
  useSeries(series: LogSeries | null, smoothed: boolean): void {
    const values: ValuesShown = smoothed ? 'Smoothed values' : 'Raw values';
    if (series === this.series && values === this.current.values) return;
    this.series = series;
    this.recompute({ ...this.current, values });
  }

  /** The second flight's values on screen (already on the first flight's time axis), or null when none is shown. */
  useCompared(compared: { series: LogSeries; names: readonly [string, string] } | null): void {
    if (compared?.series === this.compared?.series) return;
    this.compared = compared;
    this.recompute(this.current);
  }

  /** The vertical speed's chart, while it is shown: its row joins the table. */
  useSpeed(speed: { time: Float64Array; values: Float64Array } | null): void {
    if (speed?.values === this.speed?.values) return;
    this.speed = speed;
    this.recompute(this.current);
  }

  /**
   * The first flight's times are shown `shift` seconds earlier than its log's own (0 with one
   * flight): a selection moves with them, so that it keeps covering the same rows, and its
   * heading says where they now lie.
   */
  useShift(shift: number): void {
    const moved = this.shift - shift;
    this.shift = shift;
    const range = this.current.range;
    if (moved === 0 || !range) return;
    this.recompute({ ...this.current, range: [shownTime(range[0] + moved), shownTime(range[1] + moved)] });
  }

  chooseFit(fitSeries: ValueSeries, fitModel: FitModel | null): void {
    this.recompute({ ...this.current, fitSeries, fitModel });
  }

  clear(): void {
    this.recompute({ ...this.current, range: null });
  }

  private recompute(next: SelectionState): void {
    const { range, fitSeries, fitModel } = next;
    const series = this.series;
    if (!range || !series) {
      this.stats = null;
      this.comparedStats = null;
      this.speedStats = null;
      this.publish({ ...next, range, heading: '', rows: [], fitRows: [], fitCurve: null });
      return;
    }
    const [from, to] = range;
    this.stats = rangeStats(series.time, valueSeries.map((name) => ({ name, values: series[name] })), from, to);
    const second = this.compared?.series;
    this.speedStats = this.speed ? rangeStats(this.speed.time, [{ name: 'verticalSpeed', values: this.speed.values }], from, to) : null;
    this.comparedStats = second ? rangeStats(second.time, valueSeries.map((name) => ({ name, values: second[name] })), from, to) : null;
    const fit: Fit | NoFit | null = fitModel ? fitSelection(series.time, series[fitSeries], from, to, fitModel) : null;
    this.publish({
      ...next,
      heading: selectionHeading(from, to),
      rows: this.labelledRows(),
      fitRows: fit ? fitRows(fit, fitSeries) : [],
      fitCurve: fit?.kind === 'fit' ? { chart: chartOf(fitSeries), ...fittedCurve(fit) } : null,
    });
  }

  private publish(state: SelectionState): void {
    this.current = state;
    this.store.set(state);
  }
}
