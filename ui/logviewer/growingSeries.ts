// A log's series built while its rows arrive: each row is converted once and
// smoothed once, in order, as it comes, so that when the last row is in the
// series are done. The values are exactly those of buildLogSeries over the
// whole log: the filter runs forward, row by row, the same recurrence.
import { FilterRun, KalmanFilter } from './kalman';
import { capacityFor, grown } from './growth';
import { divideInto, timeDivisor, valueColumns, type LogSeries, type ValueSeries } from './logSeries';

const smoothedColumns = valueColumns.filter((column) => column.smoothed);

export class GrowingSeries {
  private count = 0;
  private capacity = 0;
  private time: Float64Array<ArrayBuffer> = new Float64Array(0);
  private readonly raw: Record<ValueSeries, Float64Array>;
  private readonly smooth: Partial<Record<ValueSeries, Float64Array>> = {};
  private readonly runs: FilterRun[];
  // Why the smoothed values cannot be had (a value the filter cannot take), once that is known.
  private smoothingFailure: Error | null = null;

  constructor(filter: KalmanFilter = new KalmanFilter()) {
    this.raw = Object.fromEntries(valueColumns.map(({ series }) => [series, new Float64Array(0)])) as Record<ValueSeries, Float64Array>;
    for (const { series } of smoothedColumns) this.smooth[series] = new Float64Array(0);
    this.runs = smoothedColumns.map(() => filter.startRun());
  }

  /** Rows taken so far. */
  get rows(): number {
    return this.count;
  }

  /** Whether the smoothed values of every row so far can be had. */
  get smoothable(): boolean {
    return this.smoothingFailure === null;
  }

  /** Room for `rows` rows, so that a log whose size is known is not copied while it grows. */
  reserve(rows: number): void {
    if (rows <= this.capacity) return;
    this.capacity = rows;
    this.time = grown(this.time, new Float64Array(rows), this.count);
    for (const { series } of valueColumns) this.raw[series] = grown(this.raw[series], new Float64Array(rows), this.count);
    for (const { series } of smoothedColumns) this.smooth[series] = grown(this.smooth[series]!, new Float64Array(rows), this.count);
  }

  /** Takes rows `rows` .. `upTo` - 1 of a log's number columns (the rows before were taken already). */
  append(numbers: readonly Float64Array[], upTo: number): void {
    const from = this.count;
    if (upTo <= from) return;
    this.reserve(capacityFor(this.capacity, upTo));
    divideInto(numbers[0], timeDivisor, this.time, from, upTo);
    for (const { series, column, divisor } of valueColumns) divideInto(numbers[column], divisor, this.raw[series], from, upTo);
    this.count = upTo;
    if (this.smoothingFailure === null) this.smoothRows(from, upTo);
  }

  private smoothRows(from: number, upTo: number): void {
    try {
      smoothedColumns.forEach(({ series }, k) => this.runs[k].filter(this.raw[series], this.smooth[series]!, from, upTo));
    } catch (error) {
      this.smoothingFailure = error instanceof Error ? error : new Error(String(error));
    }
  }

  /** The converted values of the rows so far (views: valid while no row is added beyond the room reserved). */
  rawSeries(): LogSeries {
    const time = this.time.subarray(0, this.count);
    const domain: [number, number] = this.count === 0 ? [NaN, NaN] : [time[0], time[this.count - 1]];
    const series: Partial<LogSeries> = { time, domain };
    for (const { series: name } of valueColumns) series[name] = this.raw[name].subarray(0, this.count);
    return series as LogSeries;
  }

  /** The smoothed values of the rows so far; throws the filter's error where a value could not be smoothed. */
  smoothedSeries(): LogSeries {
    if (this.smoothingFailure !== null) throw this.smoothingFailure;
    const series = this.rawSeries();
    for (const { series: name } of smoothedColumns) series[name] = this.smooth[name]!.subarray(0, this.count);
    return series;
  }
}
