import { KalmanFilter } from './kalman';
import type { DecodedLog } from './logRecord';

/** The values of a log's rows as columns, in the form the charts take: entry k belongs to row k. */
export interface LogSeries {
  /** Time stamps ÷ 10000. */
  time: Float64Array;
  /** The time values of the first and the last row in record order; NaN, NaN without rows. */
  domain: [number, number];
  /** hPa */
  pressure: Float64Array;
  /** m/s² */
  accelX: Float64Array;
  accelY: Float64Array;
  accelZ: Float64Array;
  /** dps */
  gyroX: Float64Array;
  gyroY: Float64Array;
  gyroZ: Float64Array;
  /** V, never smoothed. */
  voltage: Float64Array;
  /** m/s² */
  magnitude: Float64Array;
  /** m */
  altitude: Float64Array;
}

export type ValueSeries = Exclude<keyof LogSeries, 'time' | 'domain'>;

// Column by column: which series it feeds, its divisor, whether it is smoothed.
export const valueColumns: readonly { series: ValueSeries; column: number; divisor: number; smoothed: boolean }[] = [
  { series: 'pressure', column: 1, divisor: 100, smoothed: true },
  { series: 'accelX', column: 2, divisor: 100, smoothed: true },
  { series: 'accelY', column: 3, divisor: 100, smoothed: true },
  { series: 'accelZ', column: 4, divisor: 100, smoothed: true },
  { series: 'gyroX', column: 5, divisor: 100, smoothed: true },
  { series: 'gyroY', column: 6, divisor: 100, smoothed: true },
  { series: 'gyroZ', column: 7, divisor: 100, smoothed: true },
  { series: 'voltage', column: 8, divisor: 1000, smoothed: false },
  { series: 'magnitude', column: 9, divisor: 100, smoothed: true },
  { series: 'altitude', column: 10, divisor: 100, smoothed: true },
];

export const timeDivisor = 10000;

/** Entries `from` .. `to` - 1 of `numbers` divided by `divisor`, written into `out` at the same places. */
export function divideInto(numbers: Float64Array, divisor: number, out: Float64Array, from: number, to: number): void {
  for (let i = from; i < to; i++) out[i] = numbers[i] / divisor;
}

function divided(numbers: Float64Array, divisor: number): Float64Array {
  const out = new Float64Array(numbers.length);
  divideInto(numbers, divisor, out, 0, numbers.length);
  return out;
}

export interface SeriesOptions {
  /** false: the converted values without the filter. Smoothed is the default. */
  smoothed?: boolean;
  /** The screen's one filter; a fresh one gives the same values. */
  filter?: KalmanFilter;
}

/**
 * Converts every column by its divisor and smooths nine of them, one filter run
 * per column in column order. A NaN reaching the filter raises its error
 * ("Mean is NaN after correction"); NaN in time or voltage is carried as it is.
 */
export function buildLogSeries(log: Pick<DecodedLog, 'numbers'>, { smoothed = true, filter = new KalmanFilter() }: SeriesOptions = {}): LogSeries {
  const time = divided(log.numbers[0], timeDivisor);
  const domain: [number, number] = time.length === 0 ? [NaN, NaN] : [time[0], time[time.length - 1]];
  const series = { time, domain } as LogSeries;
  for (const { series: name, column, divisor, smoothed: filtered } of valueColumns) {
    const values = divided(log.numbers[column], divisor);
    series[name] = smoothed && filtered ? filter.filterSeries(values, values) : values;
  }
  return series;
}

/**
 * The smoothed series from the converted ones (`buildLogSeries` with `smoothed:
 * false`), without converting again: the same values as building them smoothed.
 * Time and voltage are shared with `raw`.
 */
export function smoothLogSeries(raw: LogSeries, filter: KalmanFilter = new KalmanFilter()): LogSeries {
  const series = { ...raw };
  for (const { series: name, smoothed: filtered } of valueColumns) {
    if (filtered) series[name] = filter.filterSeries(raw[name]);
  }
  return series;
}
